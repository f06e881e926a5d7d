// The classic option rows: the colours of item rows by owner, text colour
// and drop flag; where uses, maxima, prices and stock are written; the
// deployment colours and sprites of unit rows; achievement rows; lore and
// text rows. Texts are read through the text recorder, not pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component_system/native_component.h"
#include "engine/game/achievements.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/menu_test_parts.h"
#include "engine/menus/options/item_rows.h"
#include "engine/menus/options/text_rows.h"
#include "engine/menus/options/unit_rows.h"
#include "engine/platform/surface_ops.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using namespace menu_options;

// No one may use the item.
struct Unusable : ItemComponent {
  // The second string is the nid under which make_item finds the component.
  static ComponentSpec spec() { return {"Unusable", "test_unusable", {}, {}, {}, ""}; }
  // Refuses every unit and item, which is enough to turn the uses column grey for a carried item.
  bool available(UnitObject*, ItemObject*) const { return false; }
};
// The item's name shows in the component's colour.
struct NameColor : ItemComponent {
  static ComponentSpec spec() { return {"NameColor", "test_name_color", {}, {}, {}, ""}; }
  // The colour is the component's own value, so {"test_name_color", "purple"} gives a purple name.
  std::optional<std::string> text_color(UnitObject*, ItemObject*) const { return value().as_string(); }
};

class OptionRowsTest : public MenuTest {
 protected:
  // Registration has to come before any make_item call that names these components, because
  // make_item dereferences the lookup result without checking it.
  void SetUp() override {
    MenuTest::SetUp();
    register_native<Unusable>(get_item_components());
    register_native<NameColor>(get_item_components());
    register_native<ChargesPresent>(get_item_components());
  }

  // The (name, uses) colours the row draws with.
  static ItemColors drawn_colors(ItemOption& row) {
    // The recorder must exist before the draw to catch its texts. The name is drawn first and the
    // uses second; at() throws if a row drew fewer than two texts.
    TextRecorder texts;
    Surface surf = engine::create_surface({240, 160}, true);
    row.draw(surf, 0, 0);
    return {texts.draws.at(0).colors.at(0), texts.draws.at(1).colors.at(0)};
  }

  // Only a target for draw calls. The tests read the recorded texts and sprites, so it need not be
  // cleared between rows.
  Surface surf = engine::create_surface({240, 160}, true);
};

TEST_F(OptionRowsTest, ItemRowColoursFollowTheTextColourTheOwnerAndTheDropFlag) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  struct Case {
    // Serves as the item's nid and name as well as the label of a failed check.
    const char* what;
    std::vector<std::pair<std::string, Value>> parts;
    bool carried;
    bool droppable;
    ItemColors expected;
  };
  // The cases fix the precedence. A text colour holds for the name even when the item is unusable,
  // while the uses still turn grey. A droppable item is green in both columns. Without an owner
  // nothing is greyed: the name keeps the default colour and the uses are blue.
  const std::vector<Case> cases = {
      {"text colour, usable", {{"test_name_color", Value("purple")}}, true, false, {"purple", "blue"}},
      {"text colour, unusable", {{"test_name_color", Value("purple")}, {"test_unusable", {}}}, true, false,
       {"purple", "grey"}},
      {"droppable", {}, true, true, {"green", "green"}},
      {"shop goods without owner", {}, false, false, {std::nullopt, "blue"}},
      {"owner cannot use it", {{"test_unusable", {}}}, true, false, {"grey", "grey"}},
  };
  for (const Case& c : cases) {
    // A null holder leaves the item without an owner, as shop goods are.
    const auto item = make_item(c.what, c.parts, c.carried ? alden.get() : nullptr);
    item->droppable = c.droppable;
    ItemOption row(g, 0, item);
    EXPECT_EQ(row.get_color(), c.expected) << c.what;
    // Drawn text takes the same colours ("" for the default).
    const ItemColors drawn = drawn_colors(row);
    EXPECT_EQ(drawn.first.value_or(""), c.expected.first.value_or("")) << c.what;
    EXPECT_EQ(drawn.second.value_or(""), c.expected.second.value_or("")) << c.what;
  }
  const auto ignored = make_item("Ignored", {{"test_name_color", Value("purple")}}, alden.get());
  ItemOption greyed(g, 0, ignored);
  // Ignoring the row outranks even the text colour: the purple name becomes grey along with the
  // uses.
  greyed.ignore = true;
  EXPECT_EQ(greyed.get_color(), (ItemColors{"grey", "grey"}));
}

TEST_F(OptionRowsTest, ASubItemShowsItsParentsUsesUntilTheyRunOut) {
  const auto parent = make_item("Tome", {{"uses", Value(3)}});
  const auto child = make_item("Fire", {});
  // The child has no uses component of its own, so the 3 in its row can only come from the parent.
  child->parent_item = parent;
  ItemOption row(g, 0, child);
  TextRecorder texts;
  row.draw(surf, 10, 0);
  ASSERT_TRUE(texts.find("3"));
  // The row is drawn at x 10, so the uses column lies 99 to its right. For right-aligned text the
  // recorded x is the right edge.
  EXPECT_EQ(texts.find("3")->topleft, (engine::Point{109, 0}));
  EXPECT_EQ(texts.find("3")->align, HAlignment::RIGHT);

  // The same row object is drawn again after this change, which shows that the count is read at
  // draw time and not stored when the row is made.
  parent->data.set_item("uses", Value(0));
  // The recorder keeps adding to its list, so without clearing it the earlier "3" would still be
  // there.
  texts.clear();
  row.draw(surf, 10, 0);
  EXPECT_TRUE(texts.find("--")) << "0 uses left falls through to charges, cooldown and then --";
  EXPECT_FALSE(texts.find("0"));
}

TEST_F(OptionRowsTest, AFullUsesRowWritesCurrentSeparatorAndMaximumInTheirColumns) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  const auto sword = make_item("Sword", {{"uses", Value(45)}}, alden.get());
  // The component was made with 45 uses. Changing only the data entry lowers the current count to
  // 30 and leaves the maximum at 45.
  sword->data.set_item("uses", Value(30));
  FullItemOption row(g, 0, sword);
  TextRecorder texts;
  row.draw(surf, 10, 0);
  ASSERT_TRUE(texts.find("30") && texts.find("/") && texts.find("45"));
  // With the row at x 10, the columns sit at offsets 96, 98 and 120 for current uses, separator
  // and maximum.
  EXPECT_EQ(texts.find("30")->topleft.x, 106);
  EXPECT_EQ(texts.find("30")->align, HAlignment::RIGHT);
  EXPECT_EQ(texts.find("/")->topleft.x, 108);
  EXPECT_EQ(texts.find("/")->align, HAlignment::LEFT);
  EXPECT_EQ(texts.find("45")->topleft.x, 130);
  EXPECT_EQ(texts.color_of("30"), "blue");
  EXPECT_EQ(texts.color_of("/"), "") << "the separator in the font's own colour";

  const auto plain = make_item("Rock", {}, alden.get());
  FullItemOption bare(g, 1, plain);
  texts.clear();
  bare.draw(surf, 10, 0);
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Rock"})) << "nothing in the uses columns";
}

TEST_F(OptionRowsTest, ShopRowsPriceAgainstTheMoneyAndShowDashesWithoutAPrice) {
  const auto alden = add_unit("Alden", "player", Point{1, 1});
  const auto goods = make_item("Vulnerary", {{"value", Value(300)}});
  // Prices come from the same rule functions the game uses, so the checks test the comparison with
  // the money and do not depend on how a price is worked out.
  const int price = buy_price(nullptr, *goods);
  ASSERT_GT(price, 0);
  // Returns the last text a row drew, which is its price. The result is a copy, since the recorder
  // ends with the call.
  const auto value_drawn = [&](ValueItemOption& row) {
    TextRecorder texts;
    row.draw(surf, 0, 0);
    return texts.draws.back();
  };
  ValueItemOption buy(g, 0, goods, "buy");
  g.party().money = price;
  EXPECT_EQ(value_drawn(buy).colors.at(0), "blue") << "a price equal to the money is affordable";
  EXPECT_EQ(value_drawn(buy).topleft.x, 146);
  // One below the price is the nearest amount that must fail, after the exact price has passed.
  g.party().money = price - 1;
  EXPECT_EQ(value_drawn(buy).colors.at(0), "grey");

  // No value component, hence no price to show when selling.
  const auto worthless = make_item("Pebble", {}, alden.get());
  ValueItemOption sell(g, 0, worthless, "sell");
  EXPECT_EQ(value_drawn(sell).texts.at(0), "--");
  EXPECT_EQ(value_drawn(sell).colors.at(0), "grey");

  const auto worn = make_item("Iron Sword", {{"uses", Value(40)}, {"value", Value(400)}}, alden.get());
  // Half of the 40 uses are gone, so there is something to repair and the price is above 0.
  worn->data.set_item("uses", Value(20));
  const int repair = repair_price(alden.get(), *worn);
  ASSERT_GT(repair, 0);
  RepairValueItemOption mend(g, 0, worn, "repair");
  g.party().money = repair;
  // Kept as the shop screens have it: a repair costing exactly the money
  // shows grey.
  EXPECT_EQ(value_drawn(mend).colors.at(0), "grey");
  EXPECT_EQ(value_drawn(mend).topleft.x, 142);
  g.party().money = repair + 1;
  EXPECT_EQ(value_drawn(mend).colors.at(0), "blue");

  // A stock of -1 means no limit and is written as --. The stock is drawn after the price, so it
  // is the last recorded text.
  StockValueItemOption unlimited(g, 0, goods, "buy", -1);
  TextRecorder texts;
  unlimited.draw(surf, 0, 0);
  EXPECT_EQ(texts.draws.back().texts.at(0), "--");
  EXPECT_EQ(texts.draws.back().topleft.x, 128);
}

TEST_F(OptionRowsTest, UnitRowsInPositionModeShowWhereTheUnitWasPlaced) {
  // Opens the level again with a formation region in the corner. Alden at (1,1) and Dace at (1,0)
  // stand within it, Brenna at (5,5) does not.
  open(std::vector<std::string>(10, std::string(15, '.')), {region("start", RegionType::FORMATION, {0, 0}, {2, 2})});
  auto sprites = std::make_shared<RecordingSprites>();
  menu_seams().unit_row_sprites = sprites;
  const auto on_formation = add_unit("Alden", "player", Point{1, 1});
  const auto placed = add_unit("Brenna", "player", Point{5, 5});
  const auto benched = add_unit("Corin", "player", std::nullopt);
  const auto banned = add_unit("Dace", "player", Point{1, 0});
  // Dace stands on a formation tile like Alden, so the tag alone accounts for the red.
  banned->_tags.push_back("Blacklist");
  struct Case {
    std::shared_ptr<UnitObject> unit;
    ColorName expected;
    std::string sprite;
  };
  // Standing on formation gives no colour, being placed elsewhere green, having no position grey
  // with the "gray" sprite, and the blacklist tag red. For a row drawn at (10, 0) the sprite goes
  // 20 left and 25 up, to (-10, -25), and the name starts 20 to the right, at 30.
  for (const Case& c : {Case{on_formation, std::nullopt, "Alden:passive@-10,-25"},
                        Case{placed, "green", "Brenna:passive@-10,-25"},
                        Case{benched, "grey", "Corin:gray@-10,-25"},
                        Case{banned, "red", "Dace:passive@-10,-25"}}) {
    UnitOption row(g, 0, c.unit);
    row.set_mode("position");
    EXPECT_EQ(row.get_color(), c.expected) << c.unit->nid;
    // The sprites object is shared by all the cases, so each one starts with an empty record.
    sprites->drawn.clear();
    TextRecorder texts;
    row.draw(surf, 10, 0);
    EXPECT_EQ(sprites->drawn, std::vector<std::string>{c.sprite});
    EXPECT_EQ(texts.draws.at(0).topleft, (engine::Point{30, 0}));
  }
  UnitOption plain(g, 0, placed);
  EXPECT_EQ(plain.get_color(), std::nullopt) << "no deployment colours outside those modes";
}

TEST_F(OptionRowsTest, AchievementRowsHideWhatIsHiddenUntilComplete) {
  Achievement secret;
  secret.nid = "secret";
  secret.name = "Secret";
  secret.desc = "Find the cave";
  secret.hidden = true;
  AchievementOption hidden(0, secret);
  TextRecorder texts;
  hidden.draw(surf, 0, 0);
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Hidden - ", "Locked", "???"}));
  EXPECT_EQ(texts.color_of("Hidden - "), "grey");
  EXPECT_EQ(texts.color_of("Locked"), "red");
  EXPECT_EQ(texts.find("???")->topleft, (engine::Point{5, 13}));

  // The row is not rebuilt. It reads the achievement it was given, so completing it changes the
  // name, status and description at the next draw.
  secret.complete = true;
  texts.clear();
  hidden.draw(surf, 0, 0);
  EXPECT_EQ(texts.texts(), (std::vector<std::string>{"Secret - ", "Complete", "Find the cave"}));
  EXPECT_EQ(texts.color_of("Secret - "), "yellow");
  EXPECT_EQ(texts.color_of("Complete"), "green");
  EXPECT_EQ(texts.color_of("Find the cave"), "white");

  Achievement empty;
  EXPECT_EQ(AchievementOption(0, empty).height(), 16);
  Achievement two;
  two.desc = "First line {br} second line";
  AchievementOption tall(0, two);
  // A row without a description is 16 high, and each of the two lines adds 16: 16 + 2 x 16 = 48.
  // The spaces around {br} are trimmed from the lines.
  EXPECT_EQ(tall.height(), 48);
  EXPECT_EQ(tall.lines, (std::vector<std::string>{"First line", "second line"}));
}

TEST_F(OptionRowsTest, TextRowsGreyWhenIgnoredAndTheNullRowIsNothing) {
  BasicOption text(0, "Wait");
  text.color = "blue";
  EXPECT_EQ(text.get_color(), ColorName("blue"));
  // Ignoring outranks the colour set on the row, so blue gives way to grey.
  text.ignore = true;
  EXPECT_EQ(text.get_color(), ColorName("grey"));
  TextRecorder texts;
  text.draw(surf, 10, 20);
  // The text starts 5 to the right of the row's x, so 10 becomes 15; y is unchanged.
  EXPECT_EQ(texts.find("Wait")->topleft, (engine::Point{15, 20}));
  EXPECT_EQ(texts.color_of("Wait"), "grey");

  NullOption null(0);
  EXPECT_EQ(null.text, "Nothing");
  // The row is ignored from the start, and its value is the empty alternative of the variant, so
  // callers can tell it from a real choice.
  EXPECT_TRUE(null.ignore);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(null.get()));
}

}  // namespace
}  // namespace qv::test
