// Item event commands on the demo's Prologue: giving Alden a new item and
// taking it again without banners, and opening a lock with a key (the
// key's start-of-combat, on-hit and end-of-combat hooks and the actions
// they make).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/event_parser.h"
#include "events/event.h"
#include "support/prologue_event.h"
#include "support/demo_project.h"
#include "utilities/logging.h"

namespace {

using Prologue = qv::bench::PrologueEvent;

Prologue& prologue() {
  static Prologue level;
  return level;
}

void BM_GiveAndRemoveAThousand(benchmark::State& state) {
  qv::Event& event = *prologue().event;
  const qv::EventCommand give = Prologue::command("give_item;Alden;Vulnerary;no_banner");
  const qv::EventCommand take = Prologue::command("remove_item;Alden;Vulnerary;no_banner");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      event.run_command(give);
      event.run_command(take);
    }
  }
}
BENCHMARK(BM_GiveAndRemoveAThousand)->Unit(benchmark::kMillisecond);

void BM_SpendUnlock(benchmark::State& state) {
  qv::Event& event = *prologue().event;
  qv::GameState& g = qv::game();
  event.run_command(Prologue::command("give_item;Alden;Door Key;no_banner"));
  std::shared_ptr<qv::ItemObject> key = g.get_unit("Alden")->items.back();
  const qv::Value chosen = qv::Value::make_object("ItemObject", qv::Value(key->uid));
  const qv::EventCommand spend = Prologue::command("spend_unlock;Alden");
  for (auto _ : state) {
    // Never broken: the hooks and their actions, not the banner.
    key->data.set_item("uses", qv::Value(1000));
    g.memory().set_item("unlock_item", chosen);
    event.run_command(spend);
  }
}
BENCHMARK(BM_SpendUnlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
