// Health bars: how long a change eases on the map and in the duel, the
// duel's rows of blips and their pictures, the map bar's width, and the
// combat window's figures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/game/game_state.h"
#include "engine/hud/health_bar.h"
#include "engine/hud/map_combat_info.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "engine/platform/surface_ops.h"
#include "harness/platform_fixture.h"
#include "harness/same_pixels.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv {
namespace {

// Maximum HP is the HP stat.
class HpStat final : public Parser {
 public:
  // Says yes to "hitpoints" alone, the one equation name these tests need answered.
  bool has_member(std::string_view m) const override { return m == "hitpoints"; }
  // The equation's name is ignored: the answer is the unit's HP stat, with 0 as the fallback.
  Value call(std::string_view, const UnitObject& unit) const override { return unit.stats.get("HP", 0); }
  Value get(std::string_view, const UnitObject&) const override { return 0; }
  Value get_expression(std::string_view, const UnitObject&) const override { return 0; }
};

class HealthBarTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    test::reset_singletons();
    PlatformFixture::SetUp();
    equations::install_parser(std::make_unique<HpStat>());
    next_frame(16);
  }
  void TearDown() override { test::reset_singletons(); }

  // The HP stat goes in before set_hp, so the maximum is already in place when the current HP is
  // set.
  std::shared_ptr<UnitObject> unit_with(int max_hp, int hp) {
    auto unit = std::make_shared<UnitObject>("U");
    unit->stats.set("HP", max_hp);
    unit->set_hp(hp);
    return unit;
  }
};

// The expected times grow with the points changed. On the map 30 points take 480 ms, 16 each; 5
// points would take 80, so the minimum of 200 applies. In the duel a lost point takes 33 ms (990 /
// 30) and a healed one 66, twice as long.
TEST_F(HealthBarTest, AChangeEasesOverTheTimeItsSizeAsks) {
  struct Case {
    const char* what;
    int max_hp, from, to;
    bool duel;
    int time;
  };
  const std::vector<Case> cases{
      {"map, 30 lost", 60, 60, 30, false, 480},
      {"map, 5 lost: the minimum", 60, 60, 55, false, 200},
      {"duel, 30 lost", 60, 60, 30, true, 990},
      {"duel, 30 healed", 60, 30, 60, true, 1980},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bar is made while the unit still has its old HP, so the set_hp below is a change the bar
    // has yet to show.
    auto unit = unit_with(c.max_hp, c.from);
    std::unique_ptr<hud::HealthBar> bar;
    if (c.duel) bar = std::make_unique<hud::CombatHealthBar>(game().services(), *unit);
    else bar = std::make_unique<hud::MapHealthBar>(game().services(), *unit);
    unit->set_hp(c.to);
    const auto step = [&] {
      // The pointer's type is the base HealthBar, so the cast is what makes the call look up
      // CombatHealthBar's own update.
      if (c.duel) static_cast<hud::CombatHealthBar&>(*bar).update();
      else bar->update();
    };
    // This step picks up the change and starts its clock at the current frame; the half-time check
    // below counts from here.
    step();
    EXPECT_EQ(bar->time_for_change, c.time);
    next_frame(c.time / 2);
    step();
    // Integer halves: 60 to 30 gives 45, and 60 to 55 gives 57, the fraction dropped.
    EXPECT_EQ(bar->displayed_hp, (c.from + c.to) / 2) << "half way at half time";
    EXPECT_TRUE(bar->transition_flag);
    // One millisecond past the end: for 480 ms the two waits add up to 240 + 241 = 481.
    next_frame(c.time / 2 + 1);
    step();
    EXPECT_EQ(bar->displayed_hp, c.to);
    EXPECT_FALSE(bar->transition_flag);
  }
}

TEST_F(HealthBarTest, TheDuelBarsRowsAndFigure) {
  using Row = hud::CombatHealthBar::Row;
  struct Case {
    int max_hp, hp;
    // A row reads as places, filled blips and colour step. With 241 HP, three full sets of 80
    // leave 1 filled blip at step 3.
    std::vector<Row> rows;  // bottom, then top
    std::string figure;
  };
  const std::vector<Case> cases{
      {40, 25, {{40, 25, 0}}, "25"},
      {41, 41, {{40, 40, 0}, {1, 1, 0}}, "41"},
      // Past 80 the filled blips take the overflow colour over the full
      // ones: 20 overflow blips, the other 60 places full.
      {100, 100, {{40, 20, 1}, {40, 0, 1}}, "100"},
      {250, 241, {{40, 1, 3}, {40, 0, 3}}, "??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_hp);
    auto unit = unit_with(c.max_hp, c.hp);
    hud::CombatHealthBar bar(game().services(), *unit);
    EXPECT_EQ(bar.rows(), c.rows);
    EXPECT_EQ(bar.figure(), c.figure);
  }
}

// A duel bar keeps the pictures of its own rows: the two bars of a duel,
// drawn in turn through every shade of the blips and a change of HP, each
// draw what a bar made at that moment draws.
TEST_F(HealthBarTest, DuelBarsDrawnInTurnDrawWhatANewBarDraws) {
  sprites().load_sprites(test::source_dir() / "assets" / "sprites");
  sprites().load_images();
  struct Side {
    std::shared_ptr<UnitObject> unit;
    std::unique_ptr<hud::CombatHealthBar> bar;
  };
  std::vector<Side> sides;
  for (const int max_hp : {30, 100}) {  // one row; two rows in the overflow colour
    auto unit = unit_with(max_hp, max_hp);
    auto bar = std::make_unique<hud::CombatHealthBar>(game().services(), *unit);
    // The bar was built on *unit. Moving the shared pointer leaves the unit itself where it is, so
    // the bar still refers to the right one.
    sides.push_back({std::move(unit), std::move(bar)});
  }
  const auto drawn = [](hud::CombatHealthBar& bar) {
    Surface picture = engine::create_surface({120, 40}, true);
    bar.draw(picture, 27, 30);
    return picture;
  };
  // Ticks 0 to 31 pass through the shades at full HP and ticks 32 to 63 pass through them again
  // after the change, so a picture kept from the first pass would show up in the second.
  for (int tick = 0; tick < 64; ++tick) {
    for (Side& side : sides) {
      SCOPED_TRACE(testing::Message() << side.unit->get_max_hp() << " HP at tick " << tick);
      side.bar->color_tick = tick % 32;
      // Gives 16 of 30 and 51 of 100. The second falls below 80, so that bar also leaves the
      // overflow colour.
      if (tick == 32) side.bar->displayed_hp = side.unit->get_max_hp() / 2 + 1;
      // Made anew on each tick, so it has no picture from an earlier draw; only the HP shown and
      // the shade are copied over.
      hud::CombatHealthBar made(game().services(), *side.unit);
      made.displayed_hp = side.bar->displayed_hp;
      made.color_tick = side.bar->color_tick;
      EXPECT_TRUE(test::same_pixels(drawn(*side.bar), drawn(made)));
    }
  }
}

// The widths fit 12 * hp / max_hp rounded down, plus 1: 30 of 60 gives 6 + 1 = 7, and 1 of 60
// gives 0 + 1. Zero HP is the exception and gets no pixel.
TEST_F(HealthBarTest, TheMapBarShowsAPixelForAnyHpLeft) {
  EXPECT_EQ(hud::MapHealthBar::bar_width(1, 60), 1);
  EXPECT_EQ(hud::MapHealthBar::bar_width(30, 60), 7);
  EXPECT_EQ(hud::MapHealthBar::bar_width(60, 60), 13);
  EXPECT_EQ(hud::MapHealthBar::bar_width(0, 60), 0);
}

TEST_F(HealthBarTest, TheWindowClampsItsFiguresButNotTheGuard) {
  auto unit = unit_with(20, 20);
  hud::MapCombatInfo window("p1", unit, nullptr, nullptr, hud::CombatStats{120, -3, -5, 150}, {game().services()});
  EXPECT_EQ(window.figure_texts(), (std::vector<std::string>{"100", "0", "0", "150"}));
  // An empty last figure drops the third one too, though it holds 3 here. A last figure of 0, as
  // in the next update, still counts as present and keeps both rows.
  window.update_stats({std::nullopt, 7, 3, std::nullopt});
  EXPECT_EQ(window.figure_texts(), (std::vector<std::string>{"--", "7"})) << "no guard: one row";
  window.update_stats({50, std::nullopt, std::nullopt, 0});
  EXPECT_EQ(window.figure_texts(), (std::vector<std::string>{"50", "--", "--", "0"}));
}

TEST_F(HealthBarTest, FightersInOneColumnTakeOppositeSides) {
  auto attacker = unit_with(20, 20);
  auto defender = unit_with(20, 20);
  // Both stand at x = 4, so comparing columns can't tell which is on the left; the two windows
  // must still not choose the same side.
  attacker->position = Point{4, 3};
  defender->position = Point{4, 2};
  hud::MapCombatInfo p1("p1", attacker, nullptr, defender, hud::CombatStats{}, {game().services()});
  hud::MapCombatInfo p2("p2", defender, nullptr, attacker, hud::CombatStats{}, {game().services()});
  p1.determine_position(56, 40);
  p2.determine_position(56, 40);
  EXPECT_EQ(p1.ordering, "left");
  EXPECT_EQ(p2.ordering, "right");
  // The windows meet without overlapping: the left one starts at 64 and is 56 wide, so it ends
  // where the right one starts, at 120.
  EXPECT_EQ(p1.true_position, (Point{64, 76}));
  EXPECT_EQ(p2.true_position, (Point{120, 76}));
}

}  // namespace
}  // namespace qv
