// Cost of writing text: a tagged line of a menu, measuring it, parsing a
// dialog line, and drawing an animated line with and without its cache.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "data/resources/resources.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/styled_text.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"
#include "support/source_dir.h"

namespace {

using namespace qv;

// Drawn by BM_RenderTextLine and measured by BM_TextWidth, so the two costs refer to the same
// tagged text.
constexpr const char* kLine = "Iron Sword  <blue>46</>/46  Mt 5";
constexpr const char* kDialog = "Ah, <red>Ada</>! The bridge is <wave>falling</>, run!";

// Each benchmark calls this first, since a filter may run any one of them alone; the static flag
// makes later calls return at once.
void load_demo_fonts() {
  static bool loaded = false;
  if (loaded) return;
  const auto folder = std::filesystem::path(bench_source_dir()) / "demo.qvproj" / "resources" / "fonts";
  resources().fonts.load(folder, value_from_json(load_json(folder / "fonts.json")));
  load_fonts();
  loaded = true;
}

void BM_RenderTextLine(benchmark::State& state) {
  load_demo_fonts();
  Surface screen = engine::create_surface({240, 160});
  // Built outside the loop so that allocating the lists is not timed.
  const std::vector<std::string> fonts_list{"text"}, texts{kLine}, colors{};
  for (auto _ : state) render_text(screen, fonts_list, texts, colors, {8, 8});
}
BENCHMARK(BM_RenderTextLine);

void BM_TextWidth(benchmark::State& state) {
  load_demo_fonts();
  // DoNotOptimize keeps the compiler from dropping a width that nothing else reads.
  for (auto _ : state) benchmark::DoNotOptimize(text_width("text", kLine));
}
BENCHMARK(BM_TextWidth);

void BM_ParseStyledText(benchmark::State& state) {
  load_demo_fonts();
  for (auto _ : state) benchmark::DoNotOptimize(parse_styled_text(kDialog, "convo"));
}
BENCHMARK(BM_ParseStyledText);

// One frame of an animated dialog line: the clock moves a frame, the
// effects advance, the line draws.
void BM_DrawTaggedText(benchmark::State& state) {
  load_demo_fonts();
  const bool cached = state.range(0) != 0;
  // The engine gets a share of this clock while the benchmark keeps its own handle to advance it,
  // so animation time does not depend on how fast the loop runs.
  auto clock = std::make_shared<engine::ManualTimeSource>(0);
  engine::set_time_source(clock);
  Surface screen = engine::create_surface({240, 160});
  const auto text = parse_styled_text(kDialog, "convo");
  if (cached) text->set_caching_if_recommended();
  for (auto _ : state) {
    // The clock moves before the engine time is refreshed, and the effects advance before the
    // draw. After three iterations the manual clock stands at 48.
    clock->advance(16);
    engine::update_time();
    text->update_effects();
    text->draw(screen, {8, 120});
  }
  state.SetLabel(cached ? "cached" : "uncached");
  // The manual clock belongs to this run, so it is not left installed for the next benchmark.
  engine::set_time_source(nullptr);
}
// Registers two runs: 0 draws uncached, 1 asks for caching first.
BENCHMARK(BM_DrawTaggedText)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
