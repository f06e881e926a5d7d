// The map combat on the demo's Prologue, driven a 16 ms frame at a time:
// Brisa (Javelin) attacks the fighter 105 standing just above her. From
// combat stream state 42 under "Classic" she misses, 105 hits her for 10
// and she misses again.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/screens/combat/map_combat.h"
#include "harness/golden_image.h"
#include "harness/opaque_colours.h"
#include "harness/command_fixture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

class MapCombatTest : public test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    begin();
  }
  // The Prologue afresh and the combat, its strikes decided by `script`
  // when one is given.
  void begin(std::vector<std::string> script = {}) {
    events = &on_free_cursor();
    brisa = unit("Brisa");
    fighter = unit("105");
    const Point below = at("Brisa");
    if (fighter->position) g.leave(*fighter);
    g.arrive(*fighter, Point{below.x, below.y - 1});
    g.current_mode->rng_mode = "Classic";
    static_random::set_combat_random_state(42);
    const Point tile = at("105");
    const auto javelin = brisa->get_weapon();
    combat = std::make_unique<MapCombat>(g, brisa, javelin, CombatEntries{{javelin}, {tile}, {tile}, {{}}},
                                         std::move(script));
  }

  // Steps the combat a frame at a time to its end; each step's name with
  // the time it began, in order.
  std::vector<std::pair<std::string, std::int64_t>> run(int limit = 2000) {
    std::vector<std::pair<std::string, std::int64_t>> steps;
    for (int i = 0; i < limit; ++i) {
      clock->advance(16);
      engine::update_time();
      if (steps.empty() || steps.back().first != combat->step())
        steps.emplace_back(combat->step(), engine::get_time());
      if (combat->update()) break;
      if (combat->step() == "hp_bar_wait" && hp_bar_times.size() < 8) hp_bar_times.push_back(combat->hp_bar_time());
    }
    return steps;
  }
  // How long each step lasted, in order, until `until`.
  static std::vector<std::pair<std::string, std::int64_t>> durations(
      const std::vector<std::pair<std::string, std::int64_t>>& steps) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
      out.emplace_back(steps[i].first, steps[i + 1].second - steps[i].second);
    return out;
  }

  test::RecordingEvents* events = nullptr;
  std::shared_ptr<UnitObject> brisa, fighter;
  std::unique_ptr<MapCombat> combat;
  std::vector<int> hp_bar_times;
};

TEST_F(MapCombatTest, EachPhaseWaitsItsStepsAndTheWindowsFollowTheFight) {
  const std::vector<std::pair<std::string, std::int64_t>> steps = run();
  const auto lasted = durations(steps);
  ASSERT_GE(lasted.size(), 9U);
  // The first frame starts the combat; each wait ends on the first frame
  // past it. The round's start writes nothing: a frame more in
  // "begin_phase".
  using Steps = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(Steps(lasted.begin(), lasted.begin() + 9),
            (Steps{{"init", 16},
                   {"init_pause", 208},
                   {"begin_phase", 32},
                   {"proc_animations", 16},
                   {"start_anim", 208},
                   {"sound", 256},
                   {"anim", 96},
                   {"hp_bar_wait", 16},
                   {"end_phase_anim", 560}}));
  // 105's strike of 10 on Brisa: the bars take 200 ms.
  ASSERT_GE(hp_bar_times.size(), 2U);
  EXPECT_EQ(hp_bar_times[0], 0) << "a miss moves no bar";
  EXPECT_EQ(hp_bar_times[1], 200);
  EXPECT_EQ(std::count(events->fired.begin(), events->fired.end(), "combat_start"), 1);
  EXPECT_EQ(brisa->get_hp(), 5);

  hud::MapCombatInfo* hers = combat->window_of(*brisa);
  hud::MapCombatInfo* its = combat->window_of(*fighter);
  ASSERT_TRUE(hers && its);
  EXPECT_EQ(hers->draw_method, "p1");
  EXPECT_EQ(its->draw_method, "p2");
  // Hit, damage and critical as the forecast gives them. The demo's
  // global "Blessing" (luck +1 for every unit) takes one from each hit and
  // from her critical: her hit 80 - 15 (lance against axe) - its avoid 9,
  // her critical 3 - 1; its hit 79 + 15 - her avoid 25.
  EXPECT_EQ(hers->stats.hit, 56);
  EXPECT_EQ(hers->stats.mt, 7);
  EXPECT_EQ(hers->stats.crt, 2);
  EXPECT_EQ(its->stats.hit, 69);
  EXPECT_EQ(its->stats.mt, 10);
  EXPECT_EQ(its->stats.crt, 0);
  combat->draw(surface);
  EXPECT_NE(hers->ordering, "");
  EXPECT_NE(hers->ordering, its->ordering) << "one column: opposite sides";

  // Her experience waits for the experience screen.
  ASSERT_EQ(g.exp_instance.items().size(), 1U);
  EXPECT_EQ(g.exp_instance.items()[0], Value::tuple({brisa->memo_key(), Value(9), Value(), Value("init")}));
  const std::vector<std::string> queued = g.state().temp_state();
  EXPECT_NE(std::find(queued.begin(), queued.end(), "exp"), queued.end());
  EXPECT_NE(std::find(queued.begin(), queued.end(), "move_camera"), queued.end());
}

TEST_F(MapCombatTest, ASkippedCombatTakesAFrameAStepAndMovesNoCamera) {
  combat->skip();
  const std::vector<std::pair<std::string, std::int64_t>> steps = run();
  // Every step a frame; the round's start, which writes nothing, one more.
  bool first = true;
  for (const auto& [step, lasted] : durations(steps)) {
    const bool round_start = step == "begin_phase" && first;
    if (step == "begin_phase") first = false;
    EXPECT_EQ(lasted, round_start ? 32 : 16) << step;
  }
  const std::vector<std::string> queued = g.state().temp_state();
  EXPECT_EQ(std::find(queued.begin(), queued.end(), "move_camera"), queued.end());
  EXPECT_EQ(brisa->get_hp(), 5) << "the same fight";
  // A START press while skipping changes nothing: skipping stays on.
  combat->end_skip();
}

// The screen as the combat state draws it 100 ms into the bar wait of
// 105's strike: both windows open, Brisa's bar half way from 15 to 5 and
// her digits in the air.
TEST_F(MapCombatTest, HalfWayThroughTheFightersStrikeGolden) {
  MapCombat* shown = combat.get();
  g.combat_instance.push_back(std::move(combat));
  g.state().change("combat");
  int bar_waits = 0;
  for (int i = 0; i < 2000 && bar_waits < 2; ++i) {
    const std::string before = shown->step();
    frame();
    if (shown->step() == "hp_bar_wait" && before != "hp_bar_wait") ++bar_waits;
  }
  ASSERT_EQ(bar_waits, 2) << "Brisa's miss, then 105's strike";
  ASSERT_EQ(shown->hp_bar_time(), 200);
  frame({}, 100);
  ASSERT_EQ(shown->step(), "hp_bar_wait");
  EXPECT_GOLDEN(surface, "map_combat_bar_wait");
}

// Each digit of a strike's damage bounces over the unit struck, in the
// colour of the strike: yellow for a critical, red for a hit.
TEST_F(MapCombatTest, DamageDigitsTakeTheColourOfTheStrike) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    const char* struck;
    std::vector<int> digits;
    std::string sheet;
  };
  const Case cases[] = {
      {"her critical of 21", {"crit1", "end"}, "105", {2, 1}, "damage_numbers_small_yellow"},
      {"its hit of 10", {"miss1", "hit2", "end"}, "Brisa", {1, 0}, "damage_numbers_small_red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin(c.script);
    auto* sprite = dynamic_cast<MapUnitSprite*>(&unit(c.struck)->sprite());
    ASSERT_NE(sprite, nullptr);
    for (int i = 0; i < 500 && sprite->damage_numbers.empty(); ++i) {
      clock->advance(16);
      engine::update_time();
      combat->update();
    }
    ASSERT_EQ(sprite->damage_numbers.size(), c.digits.size());
    // Once opaque, each digit shows its sheet's colours only.
    for (int i = 0; i < 25; ++i) {
      clock->advance(16);
      engine::update_time();
      sprite->update();
    }
    const std::set<std::uint32_t> own = test::opaque_colours(sprites().get(c.sheet, ""));
    ASSERT_FALSE(own.empty()) << c.sheet;
    for (std::size_t d = 0; d < c.digits.size(); ++d) {
      const widgets::DamageNumber& digit = *sprite->damage_numbers[d];
      EXPECT_EQ(digit.num(), c.digits[d]);
      const std::set<std::uint32_t> drawn = test::opaque_colours(digit.image());
      EXPECT_FALSE(drawn.empty()) << "digit " << d;
      for (const std::uint32_t colour : drawn) EXPECT_TRUE(own.contains(colour)) << "digit " << d << ": " << colour;
    }
  }
}

}  // namespace
}  // namespace qv
