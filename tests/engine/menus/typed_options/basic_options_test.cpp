// The picture options of the second-generation menus: item rows in their
// uses layouts and colours, the name and icon layout by alignment, the
// builders and their errors, map sprites of unit and class options, and
// help boxes made once. Texts are read through the text recorder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component_system/native_component.h"
#include "engine/component_system/uses_display_config.h"
#include "engine/graphics/graphics_seams.h"
#include "engine/menus/typed_options/basic_item_option.h"
#include "engine/menus/typed_options/basic_options.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/menu_test_parts.h"
#include "engine/menus/option_name_layout.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"
#include "utilities/errors.h"

namespace qv::test {
namespace {

using menus::BasicItemOption;
using menus::ItemOptionArgs;
using menus::ItemOptionModes;

// No one may use the item.
struct NeverUsable : ItemComponent {
  static ComponentSpec spec() { return {"NeverUsable", "test_never_usable", {}, {}, {}, ""}; }
  // The answer ignores both arguments, so a row greyed by this component shows that availability
  // was asked at all. An item without an owner is not greyed by it, as the "no owner" colour case
  // checks.
  bool available(UnitObject*, ItemObject*) const { return false; }
};
// A uses display with a current figure "7" and, when the value is true, a
// maximum "9".
struct Gauge : ItemComponent {
  static ComponentSpec spec() { return {"Gauge", "test_gauge", {}, {}, {}, ""}; }
  // The figures are constants that ignore the item's data, so a "7" or "9" in a row can have come
  // from this record alone and not from a uses count.
  std::optional<UsesDisplayConfig> item_uses_display(UnitObject* unit, ItemObject* item) const {
    UsesDisplayConfig config;
    config.get_curr_uses = [](UnitObject*, ItemObject*) -> std::optional<Value> { return Value(7); };
    // With a false value get_max_uses stays unset while the separator is still filled in. That
    // lets a test check that the row itself leaves out "~" when there is no maximum.
    if (value().truthy())
      config.get_max_uses = [](UnitObject*, ItemObject*) -> std::optional<Value> { return Value(9); };
    config.delim = "~";
    config.unit = unit;
    config.item = item;
    return config;
  }
};

// Tests build an option, draw it on surf and read what was written from texts. Set-up has an
// order: the base fixture first, then the components, which must be registered before a test makes
// items from them, and the text observer last.
class BasicOptionsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    load_demo_fonts();
    register_native<NeverUsable>(get_item_components());
    register_native<Gauge>(get_item_components());
    register_native<ChargesPresent>(get_item_components());
    // The fixture's set-up resets the graphics seams: listen from here on.
    graphics_seams().text_draw_observer = [this](const TextDraw& draw) { texts.draws.push_back(draw); };
  }
  void TearDown() override {
    // Some tests put their own sprite recorder into the menu seams. Putting back a default
    // MenuSeams keeps it from reaching the next test.
    menu_seams() = MenuSeams{};
    MenuTest::TearDown();
  }

  // Where the text was drawn: its anchor and alignment, or a failure.
  std::optional<TextDraw> drawn(BasicItemOption& option, const std::string& text, int x = 0) {
    // Clearing first limits the search to this one draw. The whole row stays in texts afterwards,
    // so callers go on to read its other texts and colours without drawing again.
    texts.clear();
    option.draw(surf, x, 0);
    return texts.find(text);
  }

  static ItemOptionArgs with(ItemOptionModes mode, int width = 0) {
    ItemOptionArgs args;
    args.mode = mode;
    args.width = width;
    return args;
  }

  Surface surf = engine::create_surface({240, 160}, true);
  TextRecorder texts;
};

// All columns are right-aligned, so the x checked is where a text ends. In a full row 120 wide
// drawn at 0, the current figure ends at 120 - 24 = 96, the separator at 120 - 16 = 104 and the
// maximum at 120.
TEST_F(BasicOptionsTest, UsesColumnsEndAtTheirFixedPointsInEachLayout) {
  const auto sword = make_item("Sword", {{"uses", Value(40)}});
  // The current count and the starting count are two separate data entries, and a full row shows
  // them as "3 / 40".
  sword->data.set_item("uses", Value(3));
  sword->data.set_item("starting_uses", Value(40));
  auto full = BasicItemOption::from_item(g, 0, sword, with(ItemOptionModes::FULL_USES, 120));
  struct Expect {
    const char* text;
    int right;
  };
  for (const Expect e : {Expect{"3", 96}, Expect{"/", 104}, Expect{"40", 120}}) {
    const auto draw = drawn(*full, e.text);
    ASSERT_TRUE(draw) << e.text;
    EXPECT_EQ(draw->topleft.x, e.right) << e.text;
    EXPECT_EQ(draw->align, HAlignment::RIGHT) << e.text;
  }
  EXPECT_EQ(texts.color_of("3"), "blue");
  EXPECT_EQ(texts.color_of("/"), "") << "the separator keeps the font's colour";

  // Nothing to count: dashes on both sides, still drawn.
  auto bare = BasicItemOption::from_item(g, 0, make_item("Stone", {}), with(ItemOptionModes::FULL_USES, 120));
  drawn(*bare, "Stone");
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Stone", "--", "/", "--"}));

  // A USES row of a sub-item: the parent's uses until they are spent.
  const auto tome = make_item("Tome", {{"uses", Value(2)}});
  const auto spell = make_item("Bolt", {});
  // The spell has no uses of its own, so the 2 in its row can come only through parent_item.
  spell->parent_item = tome;
  auto uses = BasicItemOption::from_item(g, 0, spell, with(ItemOptionModes::USES, 100));
  ASSERT_TRUE(drawn(*uses, "2", 10));
  // A plain USES row ends its figure 5 before its right edge: drawn at x 10 and 100 wide, that is
  // 10 + 100 - 5 = 105.
  EXPECT_EQ(texts.find("2")->topleft.x, 105);
  // The same option object is drawn again after this change and shows the new state, so a row
  // looks up its counts when drawn, not when built.
  tome->data.set_item("uses", Value(0));
  EXPECT_TRUE(drawn(*uses, "--")) << "a parent with 0 left falls through to the next source";
  EXPECT_FALSE(texts.find("0"));

  // A full row prefers the item's own charges to the parent's uses.
  const auto charged = make_item("Spark", {{"c_uses", Value(5)}});
  // Of five starting charges four are left, and these two entries become the figures on either
  // side of the separator.
  charged->data.set_item("c_uses", Value(4));
  charged->data.set_item("starting_c_uses", Value(5));
  charged->parent_item = tome;
  auto charged_row = BasicItemOption::from_item(g, 0, charged, with(ItemOptionModes::FULL_USES, 120));
  drawn(*charged_row, "Spark");
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Spark", "4", "/", "5"}));
}

// A uses display wins over whichever mode the caller asked for: NO_USES still shows figures, and
// FULL_USES does not bring its own "/" or dashes.
TEST_F(BasicOptionsTest, AComponentsUsesDisplayForcesTheCustomLayout) {
  // The uses display is asked with the item's owner.
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  // The item needs an owner, because without one no uses display is obtained and the row would
  // stay in the mode it was given.
  auto asked_plain = BasicItemOption::from_item(g, 0, make_item("Gauged", {{"test_gauge", Value(true)}}, alden.get()),
                                                with(ItemOptionModes::NO_USES, 120));
  EXPECT_EQ(asked_plain->mode(), ItemOptionModes::CUSTOM);
  drawn(*asked_plain, "Gauged");
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Gauged", "7", "~", "9"}));
  EXPECT_EQ(texts.find("7")->topleft.x, 95);
  EXPECT_EQ(texts.find("~")->topleft.x, 104);
  EXPECT_EQ(texts.find("9")->topleft.x, 120);

  auto no_maximum = BasicItemOption::from_item(g, 0, make_item("Open", {{"test_gauge", Value(false)}}, alden.get()),
                                               with(ItemOptionModes::FULL_USES, 120));
  drawn(*no_maximum, "Open");
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Open", "7"})) << "no separator without a maximum";
  // Without a maximum the figure moves right, to 120 - 5 = 115, instead of ending at 95 with empty
  // space after it.
  EXPECT_EQ(texts.find("7")->topleft.x, 115);
}

// A colour pair holds the name's colour first and the figures' second. Each case checks it twice,
// once as get_color() reports it and once as the row is really drawn.
TEST_F(BasicOptionsTest, ItemColoursFollowIgnoreTextColourDropFlagAndTheOwner) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Value>> parts;
    // Decides whether the item is given to Alden or belongs to no one. Usability is judged against
    // an owner, so the unowned item stays white and blue even with the never-usable component.
    bool carried;
    bool droppable;
    std::optional<std::string> text_color;
    bool ignore;
    menus::ItemOptionColors expected;
  };
  // The cases fix the precedence. Ignoring greys both parts, even over a text colour. A text
  // colour replaces the name's colour alone, so an unusable item with "purple" gives purple and
  // grey, and a usable one purple and blue.
  const std::vector<Case> cases = {
      {"owner cannot use it", {{"test_never_usable", {}}}, true, false, std::nullopt, false, {"grey", "grey"}},
      {"text colour, unusable", {{"test_never_usable", {}}}, true, false, "purple", false, {"purple", "grey"}},
      {"text colour, usable", {}, true, false, "purple", false, {"purple", "blue"}},
      {"droppable", {}, true, true, std::nullopt, false, {"green", "green"}},
      {"no owner", {{"test_never_usable", {}}}, false, false, std::nullopt, false, {"white", "blue"}},
      {"ignored", {}, true, false, "purple", true, {"grey", "grey"}},
  };
  for (const Case& c : cases) {
    ItemOptionArgs args = with(ItemOptionModes::USES);
    args.text_color = c.text_color;
    args.ignore = c.ignore;
    const auto item = make_item(c.what, c.parts, c.carried ? alden.get() : nullptr);
    item->droppable = c.droppable;
    auto option = BasicItemOption::from_item(g, 0, item, args);
    EXPECT_EQ(option->get_color(), c.expected) << c.what;
    texts.clear();
    option->draw(surf, 0, 0);
    // A USES row draws exactly two texts, the name and then the figure. These items have no uses,
    // yet the second draw still takes place, and the checks below index both.
    ASSERT_EQ(texts.draws.size(), 2u) << c.what;
    EXPECT_EQ(texts.draws[0].colors.at(0), c.expected.first) << c.what;
    EXPECT_EQ(texts.draws[1].colors.at(0), c.expected.second) << c.what;
  }
  // A custom colour from the uses display colours the figures only.
  auto empty = BasicItemOption::empty_option(g, 3);
  // An option without an item is grey in both parts, writes "None" 5 right of where it is drawn
  // (10 + 5 = 15), and has no help box to offer.
  EXPECT_EQ(empty->get_color(), (menus::ItemOptionColors{"grey", "grey"}));
  texts.clear();
  empty->draw(surf, 10, 0);
  EXPECT_EQ(texts.find("None")->topleft.x, 15);
  EXPECT_EQ(empty->get_help_box(), nullptr);
}

TEST_F(BasicOptionsTest, RightAlignedNamesEndFiveBeforeTheEdgeWithTheIconEighteenBeforeThem) {
  struct Case {
    const char* name;
    std::string expected_font;
  };
  for (const Case& c : {Case{"Sword", "text"}, Case{"An Extremely Long Blade Name", "narrow"}}) {
    // The row starts at 10 and is 104 wide, so with an inset of 5 the name ends at 10 + 104 - 5 =
    // 109. A name too long for the row switches to the narrow font but keeps that same end.
    const menus::NameLayout layout = menus::lay_out_name(c.name, "text", 10, 104, HAlignment::RIGHT, 5, true);
    EXPECT_EQ(layout.font, c.expected_font) << c.name;
    EXPECT_EQ(layout.anchor, 109) << c.name;
    // The name's width has to be measured in the font that was chosen, since the icon is placed
    // from the name's left end. Measuring a narrow name in "text" would put the icon too far left.
    EXPECT_EQ(layout.icon_x, 109 - text_width(c.expected_font, c.name) - 18) << c.name;

    ItemOptionArgs args;
    args.align = HAlignment::RIGHT;
    // The same anchor is checked on a drawn row, so the layout function and the item option cannot
    // drift apart unnoticed. No width is set here, and the row still uses 104.
    auto option = BasicItemOption::from_item(g, 0, make_item(c.name, {}), args);
    const auto draw = drawn(*option, c.name, 10);
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->topleft.x, 109);
    EXPECT_EQ(draw->align, HAlignment::RIGHT);
    EXPECT_EQ(draw->fonts.at(0), c.expected_font);
  }
  // Left: the icon at x + 2 and the name at x + 20; centre: both 10 right
  // of the centre for icons, at the centre for map sprites.
  EXPECT_EQ(menus::lay_out_name("Sword", "text", 10, 104, HAlignment::LEFT, 5, true).icon_x, 12);
  // The centre of the row is 10 + 104 / 2 = 62. With an icon the name moves 10 right, to 72, and
  // without that shift it stays at 62.
  EXPECT_EQ(menus::lay_out_name("Sword", "text", 10, 104, HAlignment::CENTER, 5, true).anchor, 72);
  EXPECT_EQ(menus::lay_out_name("Sword", "text", 10, 104, HAlignment::CENTER, 5, false).anchor, 62);
}

TEST_F(BasicOptionsTest, BuildersFindTheirObjectsOrRaiseNamingTheMissingOne) {
  auto from_db = BasicItemOption::from_nid(g, 0, "Iron Sword");
  ASSERT_TRUE(from_db->get());
  EXPECT_EQ(from_db->get()->nid, "Iron Sword");
  EXPECT_EQ(from_db->display_text(), "Iron Sword");
  const auto registered = make_item("Axe", {});
  // Looking up a uid gives back the registered object itself, which is why pointers are compared
  // here and not names.
  EXPECT_EQ(BasicItemOption::from_uid(g, 0, registered->uid)->get(), registered);

  // Takes the failing call as a lambda and compares the whole message. A build that does not throw
  // is recorded as a failure, and an exception of a type other than ValueError leaves the helper
  // and fails the test.
  const auto raises = [](const auto& build, const std::string& message) {
    try {
      build();
      ADD_FAILURE() << "no error for " << message;
    } catch (const ValueError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  };
  raises([&] { BasicItemOption::from_nid(g, 0, "Nope"); }, "Nope is not an item");
  raises([&] { BasicItemOption::from_uid(g, 0, 987654); }, "987654 is not a valid item uid");
  raises([&] { menus::BasicSkillOption::from_nid(game(), 0, "Nope"); }, "Nope is not a skill");
  raises([&] { menus::BasicSkillOption::from_uid(g, 0, 987654); }, "987654 is not a valid skill uid");
  raises([&] { menus::BasicUnitOption::from_nid(g, 0, "Nobody"); }, "Nobody is not a unit");

  // A unit only the database knows is built from its record and drawn.
  auto sprites = std::make_shared<RecordingSprites>();
  menu_seams().unit_row_sprites = sprites;
  // Makes sure that the game has no such unit. If it had one, from_nid could return that unit and
  // the path through the database record would go untested.
  ASSERT_FALSE(g.get_unit("Vesk"));
  auto vesk = menus::BasicUnitOption::from_nid(g, 0, "Vesk");
  ASSERT_TRUE(vesk->get());
  EXPECT_EQ(vesk->get()->nid, "Vesk");
  vesk->draw(surf, 30, 40);
  // The map sprite is drawn up and to the left of the row's position: 30 - 20 = 10 and 40 - 25 =
  // 15.
  EXPECT_EQ(sprites->drawn, (std::vector<std::string>{"Vesk:passive@10,15"}));
  EXPECT_TRUE(texts.find(*vesk->get()->name));
  EXPECT_TRUE(menus::BasicUnitOption::is_oversize());
}

TEST_F(BasicOptionsTest, MapSpriteOptionsAnimateWhenHighlightedAndGreyWhenIgnored) {
  auto sprites = std::make_shared<RecordingSprites>();
  // The recorder has to be in place before the first draw, and both options below write to it. The
  // list checked later therefore holds their sprites in drawing order.
  menu_seams().unit_row_sprites = sprites;
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  menus::BasicUnitOption unit(0, alden, std::nullopt, 0, 0, false, "text", "blue");
  unit.draw_highlight(surf, qv::sprites(), 30, 40, 104);
  EXPECT_EQ(texts.color_of(unit.display_text()), "blue");
  // The option is ignored after its highlighted draw, so the blue text above and the grey here
  // come from one object, and no further entry is added to the sprite log.
  unit.set_ignore(true);
  EXPECT_EQ(unit.get_color(), "grey");

  menus::BasicKlassOption klass(db(), 0, "Mage");
  klass.draw(surf, 0, 30);
  klass.draw_highlight(surf, qv::sprites(), 0, 30, 104);
  // Each entry gives name, pose and place. A plain draw uses the passive pose and a highlighted
  // one the active pose, at the same place: the class row at (0, 30) puts its sprite at (0 - 20,
  // 30 - 25) = (-20, 5).
  EXPECT_EQ(sprites->drawn,
            (std::vector<std::string>{"Alden:active@10,15", "Mage:passive@-20,5", "Mage:active@-20,5"}));
  EXPECT_EQ(texts.find("Mage")->topleft.x, 20);

  // Help boxes: made on the first request and kept; none for an unknown
  // class.
  HelpBox* first = klass.get_help_box();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(klass.get_help_box(), first);
  EXPECT_EQ(menus::BasicKlassOption(db(), 0, "No Such Class").get_help_box(), nullptr);
  HelpBox* unit_help = unit.get_help_box();
  ASSERT_NE(unit_help, nullptr);
  EXPECT_EQ(unit.get_help_box(), unit_help);
}

TEST_F(BasicOptionsTest, IconAndSkillOptionsShowTheirNamesAndChangeWithSet) {
  menus::BasicIconOption icon(0, "Sword", std::string("sword"));
  EXPECT_EQ(icon.get_help_box(), nullptr);
  icon.set("Lance");
  EXPECT_EQ(icon.get(), "Lance");
  icon.set_ignore(true);
  icon.draw(surf, 0, 0);
  EXPECT_EQ(texts.color_of("Lance"), "grey");
  EXPECT_EQ(texts.find("Lance")->topleft.x, 20);

  // Taking the first skill in the database avoids tying the test to a particular nid, but the
  // database must hold at least one. The text passed here is shown in place of the skill's name.
  auto skill = menus::BasicSkillOption::from_nid(g, 0, db().skills.begin()->nid, std::string("Shown"));
  EXPECT_EQ(skill->display_text(), "Shown");
  skill->set(skill->get());
  EXPECT_EQ(skill->display_text(), skill->get()->name) << "set without a text takes the skill's name";
  ASSERT_NE(skill->get_help_box(), nullptr);
}

// One picture covers four layouts on a single background, so a change to any of these rows shows
// up as a difference from the stored image.
TEST_F(BasicOptionsTest, GoldenFullUsesCustomAndRightAlignedRows) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  const auto sword = make_item("Iron Sword", {{"uses", Value(40)}}, alden.get());
  sword->data.set_item("uses", Value(3));
  sword->data.set_item("starting_uses", Value(40));
  const auto gauged = make_item("Gauged", {{"test_gauge", Value(true)}}, alden.get());
  for (const auto& item : {sword, gauged}) item->icon_nid = "Items";
  // Both items take their icons from the same sheet. A different index gives the gauged row its
  // own icon, so mixed-up icons would be visible.
  gauged->icon_index = {2, 0};
  ItemOptionArgs right;
  right.align = HAlignment::RIGHT;
  right.width = 120;
  ItemOptionArgs right_narrow = right;
  // Rows 2 and 3 draw the same sword. The longer text replaces its name in the last one, to bring
  // the narrow font into the picture.
  right_narrow.display_text = "An Extremely Long Blade Name";
  std::vector<std::unique_ptr<BasicItemOption>> rows;
  rows.push_back(BasicItemOption::from_item(g, 0, sword, with(ItemOptionModes::FULL_USES, 120)));
  rows.push_back(BasicItemOption::from_item(g, 1, gauged, with(ItemOptionModes::NO_USES, 120)));
  rows.push_back(BasicItemOption::from_item(g, 2, sword, right));
  rows.push_back(BasicItemOption::from_item(g, 3, sword, right_narrow));
  Surface picture = engine::create_surface({240, 160}, false);
  engine::fill(picture, {40, 56, 96, 255});
  // The rows stand 20 apart, at y 30, 50, 70 and 90. Starting at x 60 with a width of 120 they end
  // at 180, inside the 240 wide picture.
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k]->draw(picture, 60, 30 + 20 * static_cast<int>(k));
  EXPECT_GOLDEN(picture, "basic_item_rows");
}

}  // namespace
}  // namespace qv::test
