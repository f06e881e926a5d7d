// The second generation's option protocol and the uses display record:
// text options translate, size and grey themselves; the null option keeps
// its own colour; the base class refuses what concrete options must
// supply; uses display records add field by field, the separator only when
// the right one sets it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/component_system/native_component.h"
#include "engine/component_system/uses_display_config.h"
#include "engine/menus/typed_options/generic_options.h"
#include "engine/menus/menu_fixture.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using menus::TextOption;

// Makes a callback that answers the same value whatever unit and item it is asked with. The value
// is captured by copy, so the callback stays valid after this function returns and inside copies
// of the record.
UsesDisplayConfig::Figure figure(Value value) {
  return [value](UnitObject*, ItemObject*) -> std::optional<Value> { return value; };
}
// Does the same for the colour callback, with its own copy of the name.
UsesDisplayConfig::ColorOf colour(std::string name) {
  return [name](UnitObject*, ItemObject*) -> std::optional<std::string> { return name; };
}

// Shows "<n> left" as its uses, "/" and the maximum 9.
struct CountsDown : ItemComponent {
  static ComponentSpec spec() { return {"CountsDown", "test_counts_down", {}, {}, {}, ""}; }
  // Fills in the current figure, the separator, the unit and the item, but no maximum. In the hook
  // test a maximum of "9" can therefore come only from the other component.
  std::optional<UsesDisplayConfig> item_uses_display(UnitObject* unit, ItemObject* item) const {
    UsesDisplayConfig config;
    config.get_curr_uses = figure(Value("5 left"));
    config.delim = "/";
    config.unit = unit;
    config.item = item;
    return config;
  }
};
// Adds a maximum and leaves the separator unset.
struct HasMaximum : ItemComponent {
  static ComponentSpec spec() { return {"HasMaximum", "test_has_maximum", {}, {}, {}, ""}; }
  std::optional<UsesDisplayConfig> item_uses_display(UnitObject*, ItemObject*) const {
    UsesDisplayConfig config;
    config.get_max_uses = figure(Value(9));
    // This line matters: a new record starts with an empty string as its separator, which counts
    // as set and would replace the "/" of the record on its left. An unset separator lets that "/"
    // through.
    config.delim = std::nullopt;
    return config;
  }
};

using GenericOptionsTest = MenuTest;

TEST_F(GenericOptionsTest, TextOptionsShowTheirTranslationSizeThemselvesAndGreyWhenIgnored) {
  load_demo_fonts();
  TextOption plain(0, "Attack");
  EXPECT_EQ(plain.display_text(), "Attack");
  // A text option asks for its text's width plus 24 until set_width fixes another value, 90 below.
  // The narrow option adds nothing to the text's width.
  EXPECT_EQ(plain.width(), text_width("text", "Attack") + 24);
  plain.set_width(90);
  EXPECT_EQ(plain.width(), 90);
  EXPECT_EQ(menus::NarrowOption(0, "Attack").width(), text_width("text", "Attack"));

  TextOption labelled(0, "atk", std::string("Attack"), 0, 0, false, "text", "blue");
  // The value and the shown text are separate: get() returns "atk" even though the row reads
  // "Attack".
  EXPECT_EQ(labelled.get(), "atk");
  EXPECT_EQ(labelled.display_text(), "Attack");
  EXPECT_EQ(labelled.get_color(), "blue");
  labelled.set_ignore(true);
  EXPECT_EQ(labelled.get_color(), "grey");

  Surface surf = engine::create_surface({240, 160}, true);
  // The recorder must exist before the first draw, since the lookups below can find only texts
  // written while it is listening.
  TextRecorder texts;
  labelled.draw(surf, 10, 4);
  // The text starts 5 right of the option's x, 10 + 5 = 15, and keeps its y.
  EXPECT_EQ(texts.find("Attack")->topleft, (engine::Point{15, 4}));
  EXPECT_EQ(texts.color_of("Attack"), "grey");

  menus::NullOption null(0);
  null.set_ignore(true);
  texts.clear();
  null.draw(surf, 0, 0);
  EXPECT_EQ(texts.color_of("Nothing"), "white") << "a null option keeps its own colour when ignored";
  EXPECT_EQ(null.width(), 80);

  // A highlight over a menu 10 wide draws the option alone.
  texts.clear();
  plain.draw_highlight(surf, sprites(), 0, 0, 10);
  EXPECT_EQ(texts.draws.size(), 1u);

  // Both sizes are fixed and are given even for a nid without a picture, so a menu can lay out
  // such rows before anything is drawn.
  EXPECT_EQ(menus::BasicPortraitOption(0, "none").width(), 96);
  EXPECT_EQ(menus::BasicChibiOption(0, "none").height(), 32);
  menus::BasicPortraitOption(0, "no such portrait").draw(surf, 0, 0);  // draws nothing, no error

  // The base class can be created by itself. Its refusal comes when draw or set is called, so a
  // concrete option that leaves one out fails at run time, not when it is built.
  menus::BaseOption<int> bare(0, 1);
  EXPECT_THROW(bare.draw(surf, 0, 0), menus::NotImplemented);
  EXPECT_THROW(bare.set(2), menus::NotImplemented);
  EXPECT_FALSE(menus::BaseOption<int>::is_oversize());
}

// Record a fills everything except the maximum and b supplies nothing but the maximum, so each
// field of the sum can be traced to one side.
TEST_F(GenericOptionsTest, UsesDisplayRecordsAddFieldByFieldKeepingTheLeftUnitAndItem) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  const auto sword = make_item("Sword", {}, alden.get());
  UsesDisplayConfig a;
  a.get_curr_uses = figure(Value(3));
  a.delim = "/";
  a.get_uses_color = colour("green");
  a.unit = alden.get();
  a.item = sword.get();
  UsesDisplayConfig b;
  b.get_max_uses = figure(Value("h"));

  const UsesDisplayConfig sum = a + b;
  // The getters run the callbacks and turn their answers into text: the number 3 comes back as
  // "3".
  EXPECT_EQ(sum.get_uses(), std::optional<std::string>("3"));
  EXPECT_EQ(sum.get_max(), std::optional<std::string>("h"));
  EXPECT_EQ(sum.get_color(), std::optional<std::string>("green"));
  EXPECT_EQ(sum.delim, std::optional<std::string>("")) << "the right's default separator replaces the left's";
  EXPECT_EQ(sum.unit, alden.get());
  EXPECT_EQ(sum.item, sword.get());

  b.delim = std::nullopt;
  // The sum is worked out again because the earlier one is a value of its own and does not follow
  // later changes to b.
  EXPECT_EQ((a + b).delim, std::optional<std::string>("/")) << "an unset separator keeps the left's";

  // Covers two ways of having no answer: the current figure has a callback that returns nothing,
  // while the maximum and the colour have no callback at all. Each getter gives nullopt and none
  // of them throws.
  UsesDisplayConfig nothing;
  nothing.get_curr_uses = [](UnitObject*, ItemObject*) -> std::optional<Value> { return std::nullopt; };
  EXPECT_EQ(nothing.get_uses(), std::nullopt);
  EXPECT_EQ(nothing.get_max(), std::nullopt);
  EXPECT_EQ(nothing.get_color(), std::nullopt);
}

TEST_F(GenericOptionsTest, TheItemHookAddsTheComponentsAnswersInOrder) {
  register_native<CountsDown>(get_item_components());
  register_native<HasMaximum>(get_item_components());
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  // The order of the components is the order of the addition. The counting record stands on the
  // left, so its unit stays in the sum, and its "/" survives because the record added to it leaves
  // the separator unset.
  const auto tome = make_item("Tome", {{"test_counts_down", {}}, {"test_has_maximum", {}}}, alden.get());
  const std::optional<UsesDisplayConfig> config = UsesDisplayConfig::from_item(g, tome.get());
  ASSERT_TRUE(config);
  EXPECT_EQ(config->get_uses(), std::optional<std::string>("5 left"));
  EXPECT_EQ(config->get_max(), std::optional<std::string>("9"));
  EXPECT_EQ(config->delim, std::optional<std::string>("/"));
  EXPECT_EQ(config->unit, alden.get());

  const auto loose = make_item("Loose", {{"test_counts_down", {}}});
  EXPECT_FALSE(UsesDisplayConfig::from_item(g, loose.get())) << "no owner given or registered";
  // Passing the unit by hand is enough to get a record, although the item is still not in Alden's
  // inventory.
  EXPECT_TRUE(UsesDisplayConfig::from_item(g, loose.get(), alden.get()));
  EXPECT_FALSE(UsesDisplayConfig::from_item(g, nullptr));
}

}  // namespace
}  // namespace qv::test
