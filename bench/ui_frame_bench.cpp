// Cost of one frame of a retained UI menu: a 240x160 root with a window
// frame and a column of ten 16-pixel rows, of which one row is redrawn and
// one row's label slides by translate_anim each frame. One iteration is one
// frame: the clock moves 16 ms and the root's to_surf() advances and draws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/ui/ui_framework.h"
#include "engine/platform/surface_ops.h"

namespace {

using namespace qv;
using namespace qv::ui_framework;

constexpr int kRows = 10;

Surface label_picture(int i) {
  Surface label = engine::create_surface({64, 12}, true);
  engine::fill(label, {static_cast<std::uint8_t>(20 * i), 220, 120, 255}, engine::Rect{0, 2, 60, 8});
  return label;
}

struct Menu {
  std::int64_t now = 0;
  std::shared_ptr<UIComponent> root = UIComponent::create_base_component();
  std::vector<std::shared_ptr<UIComponent>> rows;
  std::shared_ptr<UIComponent> sliding_label;

  Menu() {
    sprites().load_sprites(std::filesystem::path(QV_SOURCE_DIR) / "assets" / "sprites");
    sprites().load_images();
    root->set_background(create_base_surf(WINWIDTH, WINHEIGHT));
    auto column = std::make_shared<UIComponent>("column");
    column->set_layout(UILayoutType::LIST);
    column->set_list_style(ListLayoutStyle::COLUMN);
    column->set_padding(8, 8, 0, 0);
    column->set_size("100%", kRows * 16);
    column->set_v_alignment(VAlignment::CENTER);
    root->add_child(column);
    for (int i = 0; i < kRows; ++i) {
      auto row = std::make_shared<UIComponent>("row" + std::to_string(i));
      row->set_size("100%", 16);
      if (i == 0) row->set_bg_color({255, 255, 255, 64});  // the highlighted row
      auto label = UIComponent::from_existing_surf(label_picture(i));
      label->set_v_alignment(VAlignment::CENTER);
      column->add_child(row);
      row->add_child(label);
      rows.push_back(row);
      if (i == 3) sliding_label = label;
    }
    root->set_chronometer([this] { return now; });
    root->to_surf();
  }

  void frame(int n) {
    now += 16;
    rows[n % kRows]->set_should_redraw();
    if (!sliding_label->is_animating())
      sliding_label->queue_animation({translate_anim({0, 0}, {96, 0}, 500)});
  }
};

void BM_MenuFrame(benchmark::State& state) {
  Menu menu;
  int n = 0;
  for (auto _ : state) {
    menu.frame(n++);
    benchmark::DoNotOptimize(menu.root->to_surf());
  }
  state.counters["redraws_per_frame"] =
      benchmark::Counter(static_cast<double>(menu.root->_total_to_surfs()) / static_cast<double>(n));
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
