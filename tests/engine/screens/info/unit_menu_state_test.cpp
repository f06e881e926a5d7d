// The unit overview over the demo's Prologue: its pages and how the cursor
// crosses them, quiet refused moves, sorting (numbers as numbers, the
// direction rules), row scrolling through a long list, carried units, the
// map cursor on leaving, and goldens of its first and weapon-rank pages.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/component_system/native_components.h"
#include "engine/core/state_machine.h"
#include "engine/game/controller_factory.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/map/level_view_factory.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/menu_seams.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/unit_information_table.h"
#include "engine/screens/info/unit_menu_columns.h"
#include "engine/screens/info/unit_menu_state.h"
#include "engine/screens/info/unit_menu_ui.h"
#include "engine/screens/info/unit_statistics_table.h"
#include "engine/screens/screen_fixture.h"
#include "harness/golden_image.h"
#include "harness/table_combat_calcs.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using Units = std::vector<std::shared_ptr<UnitObject>>;

std::vector<std::string> nids(const Units& units) {
  std::vector<std::string> out;
  for (const auto& unit : units) out.push_back(unit->nid);
  return out;
}

class UnitMenuTest : public ScreenTest {
 protected:
  void SetUp() override {
    for (const char* sfx : {"Select 2", "Select 4", "Select 6"}) rig.resources->add_sfx(sfx);
    ScreenTest::SetUp();
    load_fonts();
    install_map_unit_sprites();
    menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
    seed_cosmetic_random(55);
    auto made = std::make_unique<TableCombatCalcs>();
    calcs = made.get();
    install_combat_calcs(std::move(made));
    install_controller_factory(std::make_unique<LevelViewFactory>());
    g.start_level("0");
  }
  void TearDown() override {
    screen.reset();
    ScreenTest::TearDown();
  }

  UnitMenuState& open_screen() {
    screen = std::make_unique<UnitMenuState>("unit_menu", g);
    EXPECT_EQ(screen->start(), HookResult::Repeat) << "the screen fades in first";
    screen->begin();
    return *screen;
  }

  // Lets every scroll animation of the table run out.
  void settle(UnitMenuUI& ui) {
    Surface surf = engine::create_surface({240, 160}, false);
    for (int k = 0; k < 30; ++k) {
      frame(16);
      ui.draw(surf);
    }
  }
  // A cursor move, then time for its scroll.
  bool move(UnitMenuUI& ui, std::string_view direction) {
    const bool moved = ui.move_cursor(direction);
    settle(ui);
    return moved;
  }
  // A press of the key handed to the screen as the frame loop would.
  void press(UnitMenuState& state, SDL_Keycode key, std::string_view event = "") {
    frame(16, {engine::RawEvent::key_down(key)});
    state.take_input(event);
    frame(16, {engine::RawEvent::key_up(key)});
    state.take_input("");
  }

  // `count` database-only copies of Brisa, named Unit1 ... UnitN.
  Units many_units(int count) {
    Units units;
    for (int k = 1; k <= count; ++k) {
      auto unit = UnitObject::from_prefab(*db().units.get("Brisa"), nullptr, "Unit" + std::to_string(k));
      unit->name = "Unit" + std::to_string(k);
      units.push_back(unit);
    }
    return units;
  }

  Point map_cursor() { return g.level_view()->cursor()->position; }

  TableCombatCalcs* calcs = nullptr;
  std::unique_ptr<UnitMenuState> screen;
};

TEST_F(UnitMenuTest, ThePrologueListsItsPlayersOnFivePagesAndTheCursorCrossesThemThroughName) {
  UnitMenuState& state = open_screen();
  UnitMenuUI& ui = *state.ui();
  EXPECT_EQ(nids(ui.data()), (std::vector<std::string>{"Alden", "Brisa"}));
  EXPECT_EQ(ui.sort_by(), "Name");
  EXPECT_EQ(ui.sort_direction(), SORT_TYPE::DESCENDING);
  // 10 shown stats and 8 weapon types: 2 + 2 + 1 pages.
  ASSERT_EQ(ui.get_num_pages(), 5);
  TextRecorder texts;
  Surface surf = engine::create_surface({240, 160}, false);
  state.draw(surf);
  ASSERT_TRUE(texts.find("1 / 5"));
  EXPECT_EQ(texts.find("1 / 5")->fonts, std::vector<std::string>{"text-blue"});
  EXPECT_TRUE(texts.find("Sort: Name"));
  EXPECT_TRUE(texts.find("Character"));

  UnitInformationTable& table = ui.table();
  const std::vector<int> first_page = table.statistics().col_indices_for_page(0);
  EXPECT_EQ(first_page, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(table.statistics().col_indices_for_page(1), (std::vector<int>{6, 7, 8, 9, 10, 11}));

  // LEFT on the first "Name": refused; through the state, no sound.
  rig.mixer->plays.clear();
  press(state, SDLK_LEFT);
  EXPECT_EQ(table.cursor_pos(), (Point{0, 0}));
  EXPECT_TRUE(plays().empty());
  // UP on the header: nothing, no sound.
  press(state, SDLK_UP);
  EXPECT_EQ(table.cursor_pos(), (Point{0, 0}));
  EXPECT_TRUE(plays().empty());

  // Across the first page's five columns, then RIGHT pages onto "Name".
  for (int x = 1; x <= 5; ++x) {
    EXPECT_TRUE(move(ui, "RIGHT"));
    EXPECT_EQ(table.cursor_pos(), (Point{x, 0}));
  }
  EXPECT_TRUE(move(ui, "RIGHT"));
  EXPECT_EQ(table.cursor_pos(), (Point{0, 0}));
  EXPECT_EQ(ui.get_page_num(), 1);
  EXPECT_EQ(ui.get_page_title(), "Vital Statistics");
  EXPECT_EQ(table.statistics().scroll().x, UnitStatisticsTable::PAGE_WIDTH);
  EXPECT_TRUE(move(ui, "RIGHT"));
  EXPECT_EQ(table.cursor_pos(), (Point{6, 0}));
  EXPECT_EQ(table.cursor_hover().title, "HP");
  // LEFT from the page's first column lands on "Name"; again, the previous
  // page's last column.
  EXPECT_TRUE(move(ui, "LEFT"));
  EXPECT_EQ(table.cursor_pos(), (Point{0, 0}));
  EXPECT_TRUE(move(ui, "LEFT"));
  EXPECT_EQ(table.cursor_pos(), (Point{5, 0}));
  EXPECT_EQ(table.cursor_hover().title, "Max");
  EXPECT_EQ(ui.get_page_num(), 0);
  EXPECT_EQ(table.statistics().scroll().x, 0);

  // Down to the last unit, where DOWN does nothing and plays nothing.
  EXPECT_TRUE(move(ui, "DOWN"));
  // On a unit row RIGHT pages at once (the cursor on "Name"); while the
  // page slides, paging is refused.
  EXPECT_TRUE(ui.move_cursor("RIGHT"));
  EXPECT_EQ(table.cursor_pos(), (Point{0, 1}));
  EXPECT_FALSE(ui.move_cursor("RIGHT")) << "the area is still sliding";
  EXPECT_EQ(ui.get_page_num(), 1);
  settle(ui);
  EXPECT_TRUE(move(ui, "DOWN"));
  EXPECT_EQ(table.cursor_pos(), (Point{0, 2}));
  rig.mixer->plays.clear();
  press(state, SDLK_DOWN);
  EXPECT_EQ(table.cursor_pos(), (Point{0, 2}));
  EXPECT_TRUE(plays().empty());
  // On a unit row RIGHT pages whole pages up to the last one.
  for (int page = 2; page < 5; ++page) EXPECT_TRUE(move(ui, "RIGHT"));
  EXPECT_EQ(ui.get_page_num(), 4);
  EXPECT_EQ(ui.get_page_title(), "Weapon Level");
  EXPECT_FALSE(move(ui, "RIGHT"));
  EXPECT_EQ(ui.get_page_num(), 4);
}

TEST_F(UnitMenuTest, PagesFollowTheShownStatsAndWeaponTypes) {
  // The demo: 10 stats, 8 weapon types; then 13 and 9 (with a hidden stat
  // and a "Default" type that never count).
  std::vector<StatPage> pages = get_formatted_stat_pages(db());
  std::vector<std::string> titles;
  for (const StatPage& page : pages) titles.push_back(page.title + ":" + std::to_string(page.columns.size()));
  EXPECT_EQ(titles, (std::vector<std::string>{"Character:5", "Vital Statistics:6", "Vital Statistics:4",
                                              "Equipment:4", "Weapon Level:8"}));

  for (const char* nid : {"AAA", "BBB", "CCC", "HID"}) {
    StatPrefab stat;
    stat.nid = nid;
    stat.name = nid;
    if (std::string(nid) == "HID") stat.position = "hidden";
    db().stats.append(stat);
  }
  for (const char* nid : {"Knife", "Default"}) {
    WeaponType wtype;
    wtype.nid = nid;
    wtype.name = nid;
    db().weapons.append(wtype);
  }
  pages = get_formatted_stat_pages(db());
  titles.clear();
  for (const StatPage& page : pages) titles.push_back(page.title + ":" + std::to_string(page.columns.size()));
  EXPECT_EQ(titles, (std::vector<std::string>{"Character:5", "Vital Statistics:6", "Vital Statistics:6",
                                              "Vital Statistics:1", "Equipment:4", "Weapon Level:8",
                                              "Weapon Level:1"}));
  UnitMenuUI ui(game().services(), g.get_player_units_and_travelers());
  TextRecorder texts;
  ui.draw(engine::create_surface({240, 160}, false));
  EXPECT_TRUE(texts.find("1 / 7"));
}

TEST_F(UnitMenuTest, SortingFlipsOnTheSameTitleKeepsItOtherwiseAndComparesFiguresAsNumbers) {
  UnitMenuState& state = open_screen();
  UnitMenuUI& ui = *state.ui();
  UnitInformationTable& table = ui.table();
  const auto order = [&] { return nids(ui.data()); };
  const auto shown = [&] {
    std::vector<std::string> rows;
    for (const auto& row : table.name_list().scrollable_list().children()) rows.push_back(row->name());
    return rows;
  };

  // "Name" starts DESCENDING: the first SELECT flips to ASCENDING, which
  // lists the largest name first.
  rig.mixer->plays.clear();
  state.take_input("SELECT");
  EXPECT_EQ(plays(), std::vector<std::string>{"Select 2"});
  EXPECT_EQ(order(), (std::vector<std::string>{"Brisa", "Alden"}));
  EXPECT_EQ(shown(), order()) << "the rows follow the data";
  EXPECT_EQ(ui.sort_direction(), SORT_TYPE::ASCENDING);
  state.take_input("SELECT");
  EXPECT_EQ(order(), (std::vector<std::string>{"Alden", "Brisa"}));
  // "Class" keeps the direction: smallest first (Lord, Pegasus Knight).
  move(ui, "RIGHT");
  ASSERT_EQ(table.cursor_hover().title, "Class");
  state.take_input("SELECT");
  EXPECT_EQ(ui.sort_by(), "Class");
  EXPECT_EQ(ui.sort_direction(), SORT_TYPE::DESCENDING);
  EXPECT_EQ(order(), (std::vector<std::string>{"Alden", "Brisa"}));
  EXPECT_EQ(table.cursor_pos(), (Point{1, 0})) << "the cursor stays";
  // Every statistics column moved its rows as well.
  for (const auto& column : table.statistics().table()) {
    std::vector<std::string> rows;
    for (const auto& row : column->scrollable_list().children()) rows.push_back(row->name());
    EXPECT_EQ(rows, order()) << column->name();
  }

  // "Atk" from the table's figures: none for the unarmed unit ("--"), 7
  // and 12 for the others. Smallest first puts "--" first and 7 before 12.
  Units units = many_units(3);
  auto give = [&](UnitObject& unit, const std::string& item_nid, int damage) {
    auto item = std::make_shared<ItemObject>(item_nid, item_nid, "");
    unit.equipped_weapon = item;
    calcs->items[item_nid].damage = damage;
  };
  give(*units[0], "Heavy", 12);
  give(*units[1], "Light", 7);
  units[2]->equipped_weapon = nullptr;
  UnitMenuUI atk(game().services(), units);
  TextRecorder texts;
  atk.draw(engine::create_surface({240, 160}, false));
  const std::vector<int> equipment = atk.table().statistics().col_indices_for_page(3);
  const Column& attack = atk.table().statistics().get_column_format_by_index(equipment[1] - 1);
  ASSERT_EQ(attack.stat_name, "Atk");
  EXPECT_EQ(attack.get_stat(*units[2]), "--");
  EXPECT_EQ(attack.get_stat(*units[0]), "12");
  atk.sort_data({nullptr, "Atk", attack.sort_by});
  EXPECT_EQ(nids(atk.data()), (std::vector<std::string>{"Unit3", "Unit2", "Unit1"}));
  atk.sort_data({nullptr, "Atk", attack.sort_by});
  EXPECT_EQ(nids(atk.data()), (std::vector<std::string>{"Unit1", "Unit2", "Unit3"}));
}

TEST_F(UnitMenuTest, ColumnsShowFiguresRanksAndCapsInTheirFonts) {
  Units units = many_units(2);
  UnitObject& armed = *units[0];
  UnitObject& bare = *units[1];
  auto lance = std::make_shared<ItemObject>("Iron Lance", "Iron Lance", "");
  armed.equipped_weapon = lance;
  calcs->items["Iron Lance"] = {5, 80, std::nullopt, 10, std::nullopt};
  calcs->unarmed_avoid = 14;
  // Brisa's class uses lances, not axes: experience in axes shows "-".
  armed.wexp.set("Lance", 500);
  armed.wexp.set("Axe", 200);
  bare.wexp.set("Lance", 0);
  armed.stats.set("SPD", armed.get_stat_cap("SPD"));

  UnitMenuUI ui(game().services(), units);
  const UnitStatisticsTable& stats = ui.table().statistics();
  const auto column = [&](std::string_view title, int page) -> const Column& {
    for (int number : stats.col_indices_for_page(page))
      if (stats.get_column_format_by_index(number - 1).stat_name == title)
        return stats.get_column_format_by_index(number - 1);
    throw std::runtime_error("no column " + std::string(title));
  };
  struct Case {
    std::string title;
    int page;
    std::string armed_text, armed_font, bare_text, bare_font;
  };
  for (const Case& c : std::vector<Case>{
           {"Atk", 3, "5", "text-blue", "--", "text-blue"},
           {"Hit", 3, "80", "text-blue", "--", "text-blue"},
           {"Avoid", 3, "10", "text-blue", "14", "text-blue"},  // avoid also without a weapon
           {"Equip", 3, "Iron Lance", "text", "", "text"},
           {db().stats.get("SPD")->name, 1, std::to_string(armed.get_stat_cap("SPD")), "text-yellow", std::to_string(bare.get_stat("SPD")),
            "text-blue"},
           {"Max", 0, "/" + std::to_string(armed.get_max_hp()), "text-blue", "/" + std::to_string(bare.get_max_hp()),
            "text-blue"},
       }) {
    const Column& col = column(c.title, c.page);
    EXPECT_EQ(col.get_stat(armed), c.armed_text) << c.title;
    EXPECT_EQ(col.font_for(armed), c.armed_font) << c.title;
    EXPECT_EQ(col.get_stat(bare), c.bare_text) << c.title;
    EXPECT_EQ(col.font_for(bare), c.bare_font) << c.title;
  }

  // A weapon whose type hook answers nothing sorts with an empty type,
  // after the unarmed unit.
  const Column& equip = column("Equip", 3);
  EXPECT_EQ(equip.sort_by(armed), (SortKey{false, 0, "", "Iron Lance"}));
  EXPECT_LT(equip.sort_by(bare), equip.sort_by(armed));

  // Weapon ranks: the letter reached in a usable type, "-" otherwise; the
  // highest rank in yellow; ranks sort by requirement with "-" lowest.
  std::vector<const Column*> ranks;
  for (int number : stats.col_indices_for_page(4)) ranks.push_back(&stats.get_column_format_by_index(number - 1));
  const Column* lance_col = nullptr;
  const Column* axe_col = nullptr;
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    const WeaponType* wtype = db().weapons.get_visible_weapon_types()[k];
    if (wtype->nid == "Lance") lance_col = ranks[k];
    if (wtype->nid == "Axe") axe_col = ranks[k];
  }
  ASSERT_TRUE(lance_col && axe_col);
  const WeaponRank* top = db().weapon_ranks.get_rank_from_wexp(500);
  ASSERT_TRUE(top);
  EXPECT_EQ(lance_col->get_stat(armed), top->rank);
  EXPECT_EQ(lance_col->font_for(armed), db().weapon_ranks.get_next_rank_from_wexp(500) ? "text-blue" : "text-yellow");
  EXPECT_EQ(lance_col->get_stat(bare), "-");
  EXPECT_EQ(axe_col->get_stat(armed), "-") << "a type the class cannot use";
  EXPECT_LT(lance_col->sort_by(bare), lance_col->sort_by(armed));
}

TEST_F(UnitMenuTest, TenUnitsScrollSoTheLastRowsShowAndTheCursorEndsOnTheSixthRow) {
  UnitMenuUI ui(game().services(), many_units(10));
  UnitInformationTable& table = ui.table();
  for (int y = 1; y <= 10; ++y) {
    EXPECT_TRUE(move(ui, "DOWN")) << y;
    EXPECT_EQ(table.cursor_pos().y, y);
    // The list starts scrolling when the cursor leaves the fifth row.
    EXPECT_DOUBLE_EQ(table.scrolled_rows(), std::clamp(y - 5, 0, 4)) << y;
  }
  EXPECT_EQ(table.cursor_pos().y - table.scrolled_rows(), 6) << "the sixth visible row";
  EXPECT_FALSE(move(ui, "DOWN"));
  // Units 5 to 10 show; the statistics columns scrolled along.
  std::vector<bool> enabled;
  for (const auto& row : table.name_list().scrollable_list().children()) enabled.push_back(row->enabled());
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true, true, true, true, true, true}));
  for (const auto& column : table.statistics().table()) EXPECT_DOUBLE_EQ(column->scrolled_index(), 4);

  // Back up: the list scrolls once the cursor would leave the second row.
  for (int y = 9; y >= 1; --y) EXPECT_TRUE(move(ui, "UP"));
  EXPECT_EQ(table.cursor_pos().y, 1);
  EXPECT_DOUBLE_EQ(table.scrolled_rows(), 0);
  // A move that needs a scroll while one plays is refused.
  for (int y = 2; y <= 5; ++y) move(ui, "DOWN");
  EXPECT_TRUE(ui.move_cursor("DOWN"));
  EXPECT_FALSE(ui.move_cursor("DOWN"));
  EXPECT_EQ(table.cursor_pos().y, 6);
}

TEST_F(UnitMenuTest, WithoutUnitsOnlyTheHeaderRowRemainsYetPagingAndSortingWork) {
  UnitMenuUI ui(game().services(), Units{});
  UnitInformationTable& table = ui.table();
  EXPECT_EQ(table.table_size(), (Point{table.statistics().num_cols_total(), 0}));
  EXPECT_FALSE(move(ui, "DOWN")) << "clamped to the header";
  EXPECT_EQ(table.cursor_pos(), (Point{0, 0}));
  for (int x = 1; x <= 6; ++x) EXPECT_TRUE(move(ui, "RIGHT"));
  EXPECT_EQ(ui.get_page_num(), 1);
  ui.sort_data(table.cursor_hover());
  EXPECT_EQ(ui.sort_by(), "Name");
  EXPECT_EQ(ui.sort_direction(), SORT_TYPE::ASCENDING);
  Surface surf = engine::create_surface({240, 160}, false);
  ui.draw(surf);
}

TEST_F(UnitMenuTest, ChoosingAUnitPutsTheMapCursorOnItOrItsCarrierAndBackRespectsFreeRoam) {
  // Alden carries Brisa: she is listed after the units on the field.
  std::shared_ptr<UnitObject> alden = g.get_unit("Alden");
  std::shared_ptr<UnitObject> brisa = g.get_unit("Brisa");
  g.leave(*brisa);
  alden->traveler = "Brisa";
  UnitMenuState& state = open_screen();
  UnitMenuUI& ui = *state.ui();
  EXPECT_EQ(nids(ui.data()), (std::vector<std::string>{"Alden", "Brisa"}));

  move(ui, "DOWN");
  move(ui, "DOWN");
  g.level_view()->cursor()->set_pos({10, 5});
  state.take_input("SELECT");
  EXPECT_EQ(map_cursor(), (Point{2, 12})) << "on the carrier";
  const auto queued = [&] { return g.state().temp_state(); };
  EXPECT_EQ(queued(), (std::vector<std::string>{"transition_in", "pop", "pop"}));

  // BACK leaves the map cursor on the unit, unless the party roams.
  g.level_view()->cursor()->set_pos({10, 5});
  g.set_roam(true);
  state.take_input("BACK");
  EXPECT_EQ(map_cursor(), (Point{10, 5}));
  EXPECT_EQ(queued().back(), "transition_pop");
  g.set_roam(false);
  state.take_input("BACK");
  EXPECT_EQ(map_cursor(), (Point{2, 12}));
}

TEST_F(UnitMenuTest, GoldenPrologueOverviewFirstAndWeaponLevelPages) {
  UnitMenuState& state = open_screen();
  UnitMenuUI& ui = *state.ui();
  Surface surf = engine::create_surface({240, 160}, false);
  EXPECT_GOLDEN(state.draw(surf), "unit_menu_character");
  move(ui, "DOWN");
  for (int page = 1; page < 5; ++page) move(ui, "RIGHT");
  ASSERT_EQ(ui.get_page_title(), "Weapon Level");
  move(ui, "UP");
  move(ui, "RIGHT");
  move(ui, "RIGHT");
  Surface weapons = engine::create_surface({240, 160}, false);
  EXPECT_GOLDEN(state.draw(weapons), "unit_menu_weapon_level");
}

}  // namespace
}  // namespace qv::test
