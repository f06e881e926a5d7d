// Cost of the unit property commands run by an event.
//
// BM_UnitCommandScript: a generated plain script of 1,000 lines of unit,
// money, experience, skill, allegiance, stat, tag, talk, lore, support and
// market commands (no banners, stat changes "immediate"), run headless on
// the demo's Prologue from the event's making until it completes, each
// command with its action. The goal is 5 ms for the script, about 5 µs a
// command.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/actions/action_log.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "support/demo_project.h"

namespace {

using namespace qv;

// Each line's value: the number itself.
class NumberConditions final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs&) override { return Value(std::stoi(std::string(text))); }
};

const char* const kLines[] = {
    "set_current_hp;Alden;12",
    "set_current_mana;Alden;0",
    "add_fatigue;Alden;1",
    "set_unit_field;Alden;morale;1;increment_mode",
    "set_unit_note;Alden;Home;Brisen",
    "has_traded;Alden",
    "reset;Alden",
    "give_money;5;no_banner",
    "give_bexp;5;no_banner",
    "give_exp;Alden;1;silent",
    "give_wexp;Alden;Sword;1;no_banner",
    "set_skill_data;Alden;Focus;charge;1",
    "change_ai;101;Guard",
    "change_ai_group;101;North",
    "change_unit_desc;Alden;The border lord.",
    "change_stats;Alden;STR,0,SPD,0;immediate",
    "change_growths;Alden;STR,0",
    "set_stat_cap_modifiers;Alden;STR,0",
    "add_tag;Alden;Mounted",
    "remove_tag;Alden;Mounted",
    "add_talk;Alden;Brisa",
    "remove_talk;Alden;Brisa",
    "add_lore;Brisen",
    "remove_lore;Brisen",
    "add_base_convo;Harvest",
    "add_market_item;Vulnerary;1",
    "remove_market_item;Vulnerary;1",
    "increment_support_points;Corvin;Dara;1",
    "set_name;Alden;Alden",
    "has_finished;Alden",
};

std::string script() {
  std::string text;
  constexpr std::size_t kinds = std::size(kLines);
  for (std::size_t i = 0; i < 1000; ++i) {
    text += kLines[i % kinds];
    text += '\n';
  }
  return text;
}

void BM_UnitCommandScript(benchmark::State& state) {
  bench::load_demo_project();
  conditions::install_evaluator(std::make_unique<NumberConditions>());
  register_event_commands(get_catalog());
  GameState& g = game();
  g.build_new();
  g.start_level("0");
  EventPrefab prefab("Bench");
  prefab.level_nid = "0";
  prefab.set_source(script());
  const auto alden = g.get_unit("Alden");
  long frames = 0;
  for (auto _ : state) {
    Event event(prefab, generic_trigger(), g);
    while (event.state != EventRunState::complete) {
      event.update();
      ++frames;
    }
    // The next run starts from the same unit.
    state.PauseTiming();
    g.action_log().actions.clear();
    alden->level = 1;
    alden->exp = 0;
    state.ResumeTiming();
  }
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_UnitCommandScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
