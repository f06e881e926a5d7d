// The event table as a running event drives it (update() then draw() each
// frame): entry texts parsed by data type, "ERR" for what cannot be found,
// the row-by-row filling and sizing of the table, refills and rebuilds
// from a callback, units parsed again every frame, and the selectable
// variant's moves, wraps and scrolls; a golden of a two-column icon table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/components/choice_table.h"
#include "engine/menus/components/simple_icon_table.h"
#include "engine/menus/components/simple_menu_ui.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/menu_test_parts.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

using menus::ChoiceTable;
using menus::SimpleMenuOptions;
using menus::SimpleMenuUI;
using menus::TableEntry;
using menus::TableTexts;

// The texts shown in each column, top to bottom.
std::vector<std::vector<std::string>> shown(const menus::SimpleIconTable& table) {
  std::vector<std::vector<std::string>> columns;
  for (const auto& column : table.column_data()) {
    columns.emplace_back();
    for (const auto& row : column) columns.back().push_back(row->text().text());
  }
  return columns;
}

class SimpleMenuUITest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    load_demo_fonts();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
  }
  void TearDown() override {
    menu_seams() = MenuSeams();
    MenuTest::TearDown();
  }

  std::unique_ptr<SimpleMenuUI> table(TableTexts data, SimpleMenuOptions options = {}) {
    return std::make_unique<SimpleMenuUI>(g, std::move(data), std::move(options));
  }
  static SimpleMenuOptions typed(std::string data_type) {
    SimpleMenuOptions options;
    options.data_type = std::move(data_type);
    return options;
  }

  Surface surf = engine::create_surface({240, 160}, true);
};

TEST_F(SimpleMenuUITest, EntryTextsBecomePictureTextAndPayloadOrErr) {
  db().items.append(ItemPrefab("Iron Sword", "Iron Sword", "", std::string("Items"), Point{0, 0}), true);
  Klass knight;
  knight.nid = "Knight";
  knight.name = "Armor Knight";
  db().classes.append(knight, true);
  auto sword = make_item("Steel Sword", {});
  add_unit("Ena", "player", Point{1, 1})->name = "Ena";
  const std::string uid = std::to_string(sword->uid);

  struct Case {
    std::string data_type;
    std::string raw;
    std::string text;
    std::string payload;
    bool picture;
  };
  for (const Case& c : std::vector<Case>{
           {"str", "a|First", "First", "a", false},
           {"str", "b", "b", "b", false},
           {"str", "c|", "c", "c", false},
           {"str", "d|Dee|more", "Dee", "d", false},
           {"some_other_type", "e|Eee", "Eee", "e", false},
           {"type_base_item", "Iron Sword", "Iron Sword", "Iron Sword", true},
           {"type_base_item", "Iron Sword|Blade", "Blade", "Iron Sword", true},
           {"type_base_item", "Nothing", "ERR", "ERR", false},
           {"type_game_item", uid, "Steel Sword", uid, false},  // an item without an icon
           {"type_game_item", "sword", "ERR", "ERR", false},    // no whole number
           {"type_game_item", "99999", "ERR", "ERR", false},
           {"type_skill", "Nothing", "ERR", "ERR", false},
           {"type_unit", "Ena", "Ena", "Ena", true},
           {"type_unit", "Ena|Scout", "Scout", "Ena", true},
           {"type_unit", "Nobody", "ERR", "ERR", false},
           {"type_class", "Knight", "Armor Knight", "Knight", true},
           {"type_class", "Nothing", "ERR", "ERR", false},
           {"type_icon", "Items-0-0-Fire", "Fire", "Fire", true},
           {"type_icon", "Items-0-0-Fire|Blaze", "Blaze", "Fire", true},
           {"type_icon", "Missing-0-0-Fire", "Fire", "Fire", false},
           {"type_icon", "Items-x-0-Fire", "Fire", "Fire", false},  // malformed: no picture
           {"type_icon", "bad", "bad", "bad", false},
           {"type_portrait", "Nobody", "", "", true},  // a blank picture
           {"type_chibi", "Nobody", "", "", true},
       }) {
    SimpleMenuUI ui(g, TableTexts{}, typed(c.data_type));
    const TableEntry entry = ui.parse_entry(c.raw);
    EXPECT_EQ(entry.text, c.text) << c.data_type << " " << c.raw;
    EXPECT_EQ(entry.payload, c.payload) << c.data_type << " " << c.raw;
    EXPECT_EQ(entry.picture.index() != 0, c.picture) << c.data_type << " " << c.raw;
  }
  // Blank portraits and chibis keep their sizes; a map sprite sits in a
  // 16 x 16 box that spills 12 pixels each way.
  SimpleMenuUI portraits(g, TableTexts{}, typed("type_portrait"));
  EXPECT_EQ(std::get<Surface>(portraits.parse_entry("Nobody").picture).get_size(), (engine::Size{96, 80}));
  SimpleMenuUI chibis(g, TableTexts{}, typed("type_chibi"));
  EXPECT_EQ(std::get<Surface>(chibis.parse_entry("Nobody").picture).get_size(), (engine::Size{32, 32}));
  SimpleMenuUI units(g, TableTexts{}, typed("type_unit"));
  const auto box = std::get<std::shared_ptr<ui_framework::UIComponent>>(units.parse_entry("Ena").picture);
  EXPECT_EQ(box->size(), (engine::Size{16, 16}));
  EXPECT_EQ(box->overflow().left, 12);
  // Row heights by data type.
  for (auto [type, height] : std::vector<std::pair<std::string, int>>{
           {"type_portrait", 80}, {"type_chibi", 32}, {"type_unit", 16}, {"str", 16}, {"anything", 16}})
    EXPECT_EQ(menus::default_row_height(type), height) << type;
}

TEST_F(SimpleMenuUITest, EntriesFillTheTableRowByRowAndItsWindowFitsThem) {
  SimpleMenuOptions two;
  two.cols = 2;
  auto ui = table({"1", "2", "3", "4", "5"}, two);
  auto& grid = ui->table();
  EXPECT_EQ(shown(grid), (std::vector<std::vector<std::string>>{{"1", "3", "5"}, {"2", "4"}}));
  EXPECT_EQ(grid.max_rows_in_cols(), 3);
  const int width = text_width("text", "5") + 1;
  EXPECT_EQ(grid.row_width(), width);
  EXPECT_EQ(grid.size(), (engine::Size{2 * width, 3 * 16}));
  // The window reaches 5 pixels beyond the entries on every side, cut to
  // the frame's 8-pixel pieces.
  ASSERT_EQ(width, 7) << "the sizes below assume it";
  EXPECT_EQ(grid.props().bg.get_size(), (engine::Size{24, 56}));

  // Dimensions (2, 1): two rows high, so two of five entries show.
  SimpleMenuOptions short_table;
  short_table.rows = 2;
  auto two_rows = table({"1", "2", "3", "4", "5"}, short_table);
  EXPECT_EQ(two_rows->table().height(), 32);
  EXPECT_EQ(two_rows->table().column_components()[0]->height(), 32);
  two_rows->draw(surf);
  // Nothing of the third row shows below the second.
  ui_framework::UIComponent& column = *two_rows->table().column_components()[0];
  EXPECT_EQ(column.to_surf_view().get_height(), 32 + column.overflow().top);

  // Empty, without a title: the 10 x 10 window, cut to 8 x 8.
  auto empty = table({});
  EXPECT_EQ(empty->table().size(), (engine::Size{0, 0}));
  EXPECT_EQ(empty->table().props().bg.get_size(), (engine::Size{8, 8}));
  // A title wider than the entries spreads over the columns.
  SimpleMenuOptions titled = two;
  titled.title = "A rather long title";
  auto wide = table({"1", "2"}, titled);
  EXPECT_EQ(wide->table().row_width(), (text_width("text", "A rather long title") + 1) / 2);
  EXPECT_EQ(wide->table().height(), 16 + font_height("text"));
  // With no_bg, no window.
  SimpleMenuOptions bare;
  bare.bg = std::nullopt;
  auto no_window = table({"1"}, bare);
  EXPECT_FALSE(no_window->table().props().bg);
  // A forced width too narrow for an entry turns it narrow.
  SimpleMenuOptions forced;
  forced.row_width = 20;
  auto narrow = table({"A long entry"}, forced);
  narrow->draw(surf);
  EXPECT_EQ(narrow->table().column_data()[0][0]->text().text_props().font_name, "narrow");
}

TEST_F(SimpleMenuUITest, ACallbackAnswerOfTheSameLengthRefillsInPlaceAndAnotherLengthRebuilds) {
  TableTexts answer{"a|One", "b|Two"};
  int asked = 0;
  auto ui = std::make_unique<SimpleMenuUI>(g, std::function<TableTexts()>([&] {
                                             ++asked;
                                             return answer;
                                           }));
  EXPECT_EQ(asked, 1);
  auto& grid = ui->table();
  const auto first_row = grid.column_data()[0][0];
  EXPECT_TRUE(ui->update());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(grid.column_data()[0][0], first_row) << "an unchanged answer changes nothing";

  // A taller row in place does not raise the row height...
  answer = {"a|Uno", "b|Dos"};
  ui->update();
  EXPECT_EQ(grid.column_data()[0][0], first_row);
  EXPECT_EQ(shown(grid), (std::vector<std::vector<std::string>>{{"Uno", "Dos"}}));
  EXPECT_EQ(std::any_cast<std::string>(first_row->data()), "a");
  EXPECT_EQ(grid.row_height(), 16);
  // ...another length rebuilds the rows.
  answer = {"a|Uno", "b|Dos", "c|Tres"};
  ui->update();
  EXPECT_NE(grid.column_data()[0][0], first_row);
  EXPECT_EQ(shown(grid), (std::vector<std::vector<std::string>>{{"Uno", "Dos", "Tres"}}));
  EXPECT_EQ(grid.height(), 48);

  // Refilling in place keeps the row height, a rebuild raises it to its
  // tallest row.
  const auto tall = [](int height) { return TableEntry{engine::create_surface({16, height}, true), "x", "x", false}; };
  menus::SimpleIconTable plain(sprites(), "plain", nullptr, {TableEntry::of("p"), TableEntry::of("q")});
  plain.set_data({tall(24), tall(24)});
  EXPECT_EQ(plain.row_height(), 16);
  plain.set_data({tall(24), tall(24), tall(24)});
  EXPECT_EQ(plain.row_height(), 24);
}

TEST_F(SimpleMenuUITest, UnitTablesParseAgainEveryFrameOtherTablesOnlyOnChange) {
  auto recorder = std::make_shared<RecordingSprites>();
  menu_seams().unit_row_sprites = recorder;
  add_unit("Ena", "player", Point{1, 1});
  auto units = table({"Ena"}, typed("type_unit"));
  ASSERT_EQ(recorder->drawn.size(), 1u);
  EXPECT_EQ(recorder->drawn[0], "Ena:passive@-12,-12");
  for (int frame = 0; frame < 3; ++frame) {
    units->update();
    units->draw(surf);
  }
  EXPECT_EQ(recorder->drawn.size(), 4u) << "the sprite is cut again each frame";

  auto words = table({"a", "b"});
  const auto row = words->table().column_data()[0][0];
  words->update();
  words->set_data({"a", "b"});
  EXPECT_EQ(words->table().column_data()[0][0], row);
}

TEST_F(SimpleMenuUITest, AChoiceTableMovesWrapsAndScrollsAfterItsSelection) {
  std::vector<TableEntry> five;
  for (const char* text : {"1", "2", "3", "4", "5"}) five.push_back(TableEntry::of(text));
  menus::IconTableOptions two = ChoiceTable::default_options();
  two.num_columns = 2;
  ChoiceTable table(sprites(), "choices", nullptr, five, two);
  EXPECT_EQ(table.get_selected(), "1");
  // Down the first column (1, 3, 5): a held push stops at the end, a fresh
  // one wraps.
  EXPECT_TRUE(table.move_down(false));
  EXPECT_TRUE(table.move_down(false));
  EXPECT_EQ(table.get_selected(), "5");
  EXPECT_FALSE(table.move_down(false));
  EXPECT_TRUE(table.move_down(true));
  EXPECT_EQ(table.selection(), (Point{0, 0}));
  EXPECT_TRUE(table.move_up(true));
  EXPECT_EQ(table.get_selected(), "5");
  // Across: the second column is shorter, so the row is held inside it.
  EXPECT_TRUE(table.move_right(false));
  EXPECT_EQ(table.selection(), (Point{1, 1}));
  EXPECT_EQ(table.get_selected(), "4");
  EXPECT_FALSE(table.move_right(false));
  EXPECT_TRUE(table.move_right(true));
  EXPECT_EQ(table.selection(), (Point{0, 1}));
  // New entries keep the selection inside them; an empty table has none.
  table.set_data({TableEntry::of("only")});
  EXPECT_EQ(table.selection(), (Point{0, 0}));
  EXPECT_EQ(table.get_selected(), "only");
  table.set_data({});
  EXPECT_EQ(table.get_selected(), std::nullopt);
  EXPECT_FALSE(table.move_down(true));

  // Two rows in sight of six: leaving them scrolls by a row; moves wait
  // for the scroll.
  std::vector<TableEntry> six;
  for (int k = 0; k < 6; ++k) six.push_back(TableEntry::of(std::to_string(k)));
  menus::IconTableOptions short_list = ChoiceTable::default_options();
  short_list.num_rows = 2;
  ChoiceTable tall(sprites(), "tall", nullptr, six, short_list);
  tall.set_scrollbar(true);
  EXPECT_TRUE(tall.move_down(true));
  EXPECT_TRUE(tall.move_down(true));
  EXPECT_TRUE(tall.column_components()[0]->is_scrolling());
  EXPECT_FALSE(tall.move_down(true)) << "a scroll is playing";
  for (int k = 0; k < 20; ++k) {
    frame(16);
    tall.to_surf();
  }
  EXPECT_DOUBLE_EQ(tall.column_components()[0]->scrolled_index(), 1);
  // A wrap to the top jumps there.
  for (int k = 0; k < 3; ++k) {
    tall.move_down(true);
    for (int f = 0; f < 20; ++f) {
      frame(16);
      tall.to_surf();
    }
  }
  EXPECT_EQ(tall.get_selected(), "5");
  EXPECT_TRUE(tall.move_down(true));
  EXPECT_EQ(tall.get_selected(), "0");
  EXPECT_DOUBLE_EQ(tall.column_components()[0]->scrolled_index(), 0);
}

TEST_F(SimpleMenuUITest, GoldenTwoColumnIconTable) {
  SimpleMenuOptions options = typed("type_icon");
  options.cols = 2;
  options.title = "Spoils";
  options.alignment = Alignments::CENTER;
  auto ui = table({"Items-0-0-Fire", "Items-1-0-Ice|Frost", "Items-2-0-Wind", "Skills-0-0-Guard", "bad"}, options);
  Surface picture = engine::create_surface({240, 160}, false);
  engine::fill(picture, {40, 72, 56, 255});
  ui->update();
  EXPECT_GOLDEN(ui->draw(picture), "event_table_type_icon");

  // The selectable table: one of two columns in sight with its page
  // arrows, the hand and the highlight on the second row.
  std::vector<TableEntry> words;
  for (const char* text : {"North", "East", "South", "West"}) words.push_back(TableEntry::of(text));
  menus::IconTableOptions options_two = ChoiceTable::default_options();
  options_two.num_columns = 1;
  options_two.num_rows = 2;
  options_two.orientation = menus::TableOrientation::HORIZONTAL;
  auto base = ui_framework::UIComponent::create_base_component();
  auto choices = std::make_shared<ChoiceTable>(sprites(), "choices", base.get(), words, options_two);
  choices->set_arrows(true);
  choices->set_h_alignment(HAlignment::CENTER);
  choices->set_v_alignment(VAlignment::CENTER);
  base->add_child(choices);
  choices->move_down(true);
  Surface second = engine::create_surface({240, 160}, false);
  engine::fill(second, {40, 72, 56, 255});
  engine::blit(second, base->to_surf_view());
  EXPECT_GOLDEN(second, "choice_table_arrows");
}

}  // namespace
}  // namespace qv::test
