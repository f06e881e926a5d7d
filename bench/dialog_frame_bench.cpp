// Cost of one frame of event dialog, and of the text evaluator on menu
// texts.
//
// BM_DialogFrame: one 16 ms frame (update and draw) of a two-line message
// box typing at the default text speed beside two talking portraits of the
// demo, over a filled screen. A box that reaches a wait point is pressed
// on; a finished one is replaced (outside the timing).
//
// BM_TextEvaluatePlain / BM_TextEvaluateVariable: text_evaluate, as menus
// and help boxes call it, of a text without braces and of one with a
// variable placeholder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/resources/resources.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/platform/surface_ops.h"
#include "events/dialog/dialog.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/screen_positions.h"
#include "events/text_evaluator.h"
#include "support/demo_project.h"
#include "support/frame_clock.h"
#include "support/source_dir.h"

namespace {

using namespace qv;

void load_once() {
  static const bool loaded = [] {
    bench::load_demo_project();
    load_fonts();
    sprites().load_sprites(std::filesystem::path(bench_source_dir()) / "assets" / "sprites");
    sprites().load_images();
    set_text_evaluator([](std::string_view text, const ValueDict& args) {
      Value local_args(args);
      const TextEvaluator evaluator(game().services(), {}, &game(), nullptr, nullptr, std::nullopt, &local_args);
      return evaluator._evaluate_all(text);
    });
    game().level_vars.set("x", Value(1));
    return true;
  }();
  (void)loaded;
}

std::shared_ptr<EventPortrait> portrait(const char* nid, const char* where) {
  return std::make_shared<EventPortrait>(*resources().portraits.get(nid), parse_screen_position(std::string(where)).first,
                                         EventPortrait::Options{});
}

std::unique_ptr<Dialog> speech(std::shared_ptr<EventPortrait> speaker) {
  DialogOptions o;
  o.portrait = std::move(speaker);
  o.background = "message_bg_base";
  o.width = 160;
  return std::make_unique<Dialog>(
      game().services(),
      "We hold the ford until the riders come, and not one step back from the stones.|"
      "Then we cross at dawn, when the water is lowest and the fog hides us.",
      std::move(o));
}

void BM_DialogFrame(benchmark::State& state) {
  load_once();
  bench::FrameClock clock;
  auto left = portrait("Alden", "Left");
  auto right = portrait("Soldier", "Right");
  auto box = speech(right);
  Surface screen = engine::create_surface({240, 160});
  for (auto _ : state) {
    clock.step();
    left->start_talking();
    left->update();
    right->update();
    box->update();
    if (box->is_done_or_wait()) box->hurry_up();
    engine::fill(screen, {40, 56, 96, 255});
    left->draw(screen);
    right->draw(screen);
    box->draw(screen);
    benchmark::DoNotOptimize(screen);
    if (box->is_done()) {
      state.PauseTiming();
      box = speech(right);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_DialogFrame)->Unit(benchmark::kMillisecond);

void BM_TextEvaluatePlain(benchmark::State& state) {
  load_once();
  for (auto _ : state) benchmark::DoNotOptimize(text_evaluate("Alden waits by the ford with his sword drawn."));
}
BENCHMARK(BM_TextEvaluatePlain)->Unit(benchmark::kMicrosecond);

void BM_TextEvaluateVariable(benchmark::State& state) {
  load_once();
  for (auto _ : state) benchmark::DoNotOptimize(text_evaluate("Row {v:x} of the villagers' table."));
}
BENCHMARK(BM_TextEvaluateVariable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
