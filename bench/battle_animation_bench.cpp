// Battle animations on the demo's Prologue, wired as at start-up with the
// engine's images: Alden's "Swordsman" sword animation (in his own
// palette) strikes a second Swordsman, the pair played as a duel plays it.
//
//   BM_SwordsmenFrame  one frame: both animations updated (the attacker's
//                      pose restarted when it is over, resumed when it
//                      waits for the hit) and drawn in their three layers
//                      onto a 240x160 surface
//   BM_StageFrame      one frame of the stage's preview with the same pair:
//                      its step, the animations and shakes updated, then
//                      background, black layer, platforms, animations,
//                      sparks, numbers and flash drawn
//   BM_DuelFrame       one frame of the animated duel of Alden on Vesk on
//                      the Prologue with the demo's own animations: the
//                      duel's update (steps, bars, animations, shakes) and
//                      its whole picture, 16 ms of engine time a frame; a
//                      finished duel is set up afresh, untimed, with both
//                      fighters healed. Counters: frames of one duel and
//                      allocations a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/resources/resources.h"
#include "engine/board/target_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/screens/combat/animation_combat.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/frame_time.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/screens/combat/mock_combat.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"
#include "support/wired_demo.h"

namespace {

// The Prologue started, once.
void start_prologue_once() {
  static const bool started = [] {
    qv::bench::wire_demo_once();
    qv::GameState& g = qv::game();
    g.build_new();
    g.start_level("0");
    return true;
  }();
  (void)started;
}

class NoHost final : public qv::AnimationOwner {};

// Alden's sword animation and a second Swordsman's (Corvin's, else Alden's
// own again), found as a duel finds them, with the registry that made them.
struct Swordsmen {
  qv::BattleAnimRegistry registry{qv::game().services()};
  std::shared_ptr<qv::BattleAnimationPlayer> right, left;
};

// Skips the benchmark when either animation is missing.
bool load_swordsmen(benchmark::State& state, Swordsmen& pair) {
  start_prologue_once();
  qv::GameState& g = qv::game();
  auto alden = g.get_unit("Alden");
  auto other = g.get_unit("Corvin") ? g.get_unit("Corvin") : alden;
  pair.right = pair.registry.find_battle_anim(*alden, alden->get_weapon().get());
  pair.left = pair.registry.find_battle_anim(*other, other->get_weapon().get());
  if (pair.right && pair.left) return true;
  state.SkipWithError("the demo's Swordsman animation did not load");
  return false;
}

void BM_SwordsmenFrame(benchmark::State& state) {
  Swordsmen pair;
  if (!load_swordsmen(state, pair)) return;
  auto& right = pair.right;
  auto& left = pair.left;
  state.counters["frames"] = static_cast<double>(right->images().size());
  NoHost host;
  right->pair(host, left.get(), true, 0);
  left->pair(host, right.get(), false, 0);
  qv::Surface surface = qv::engine::create_surface({240, 160});
  for (auto _ : state) {
    if (right->done()) right->start_anim("Attack");
    if (right->state == qv::BattleAnimState::wait) right->resume();
    right->update();
    left->update();
    left->draw_under(surface);
    right->draw_under(surface);
    left->draw(surface);
    right->draw(surface);
    right->draw_over(surface);
    left->draw_over(surface);
    benchmark::DoNotOptimize(surface);
  }
}
BENCHMARK(BM_SwordsmenFrame)->Unit(benchmark::kMicrosecond);

void BM_StageFrame(benchmark::State& state) {
  Swordsmen pair;
  if (!load_swordsmen(state, pair)) return;
  auto& right = pair.right;
  auto& left = pair.left;
  qv::MockCombat stage(qv::game().services(), left, right);
  right->pair(stage, left.get(), true, 0);
  left->pair(stage, right.get(), false, 0);
  qv::Surface surface = qv::engine::create_surface({240, 160});
  for (auto _ : state) {
    qv::engine::update_time();
    stage.update();
    stage.draw(surface);
    benchmark::DoNotOptimize(surface);
  }
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_DuelFrame(benchmark::State& state) {
  start_prologue_once();
  qv::GameState& g = qv::game();
  auto alden = g.get_unit("Alden");
  auto vesk = g.get_unit("Vesk");
  if (!alden || !vesk || !vesk->position) {
    state.SkipWithError("the Prologue has no Alden or no Vesk on the map");
    return;
  }
  const std::optional<qv::Point> tile = g.target_system->get_nearest_open_tile(*alden, *vesk->position);
  if (!tile) {
    state.SkipWithError("no open tile next to Vesk");
    return;
  }
  g.leave(*alden);
  g.arrive(*alden, *tile);
  qv::bench::FrameClock clock;
  const auto fresh_duel = [&] {
    alden->set_hp(alden->get_max_hp());
    vesk->set_hp(vesk->get_max_hp());
    g.state().clear();  // the camera move and experience screens a duel asks for
    return std::make_unique<qv::AnimationCombat>(g, alden, alden->get_weapon(), vesk, vesk->get_weapon());
  };
  std::unique_ptr<qv::AnimationCombat> duel = fresh_duel();
  if (!duel->left_battle_anim || !duel->right_battle_anim) {
    state.SkipWithError("the demo's battle animations did not load");
    return;
  }
  qv::Surface surface = qv::engine::create_surface({240, 160});
  long long frames = 0, duels = 0, setup_allocations = 0;
  const long long allocations_before = qv::bench::allocations();
  for (auto _ : state) {
    clock.step();
    ++frames;
    if (duel->update()) {
      state.PauseTiming();
      ++duels;
      const long long before_setup = qv::bench::allocations();
      duel = fresh_duel();
      setup_allocations += qv::bench::allocations() - before_setup;
      state.ResumeTiming();
    }
    duel->draw(surface);
    benchmark::DoNotOptimize(surface);
  }
  state.counters["frames/duel"] = duels ? static_cast<double>(frames) / static_cast<double>(duels) : 0.0;
  state.counters["allocs/frame"] =
      static_cast<double>(qv::bench::allocations() - allocations_before - setup_allocations) /
      static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
