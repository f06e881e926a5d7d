// Cost of one frame of a retained UI menu: a 240x160 root with a window
// frame and a column of ten 16-pixel rows, of which one row is redrawn and
// one row's label slides by translate_anim each frame. One iteration is one
// frame: the clock moves 16 ms and the root's to_surf() advances and draws.
//
// BM_ListMenuFrame: a menu table as the game's menus draw it: a header list
// of twelve icon rows that scrolls one row each second (down to its end,
// then back up), its scroll bar, a scroll arrow pulsed at every scroll, and
// a stat help box at full size with its text typed out.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/resources/resources.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/ui/header_list.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/graphics/ui/ui_framework.h"
#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/platform/surface_ops.h"
#include "support/frame_clock.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"
#include "support/source_dir.h"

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
    sprites().load_sprites(std::filesystem::path(bench_source_dir()) / "assets" / "sprites");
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

constexpr int kListRows = 12;
constexpr int kShownRows = 5;

struct ListMenu {
  bench::FrameClock clock;
  std::shared_ptr<HeaderList> list;
  widgets::ScrollBar bar;
  std::unique_ptr<widgets::ScrollArrow> arrow;
  std::unique_ptr<StatDialog> help;
  Surface screen = engine::create_surface({WINWIDTH, WINHEIGHT}, true);
  Surface background;
  int frame = 0;
  bool going_down = true;

  ListMenu() {
    sprites().load_sprites(std::filesystem::path(bench_source_dir()) / "assets" / "sprites");
    sprites().load_images();
    static const bool fonts_loaded = [] {
      const auto fonts_dir = std::filesystem::path(bench_source_dir()) / "demo.qvproj" / "resources" / "fonts";
      resources().fonts.load(fonts_dir, value_from_json(load_json(fonts_dir / "fonts.json")));
      load_fonts();
      return true;
    }();
    (void)fonts_loaded;
    clock.step();
    background = create_base_surf(WINWIDTH, WINHEIGHT);
    std::vector<HeaderList::RowPtr> rows;
    for (int i = 0; i < kListRows; ++i) {
      Surface icon = engine::create_surface({16, 16}, true);
      engine::fill(icon, {static_cast<std::uint8_t>(20 * i), 160, 80, 255}, engine::Rect{2, 2, 12, 12});
      rows.push_back(std::make_shared<IconRow>("row" + std::to_string(i), nullptr, "100%", "0%",
                                               "Entry " + std::to_string(i), icon));
    }
    auto header = std::make_shared<IconRow>("header", nullptr, "100%", 16, "Items", IconInput{}, HAlignment::CENTER);
    list = std::make_shared<HeaderList>("list", nullptr, header, rows, 16 * (kShownRows + 1), 104);
    list->set_chronometer([] { return engine::get_time(); });
    arrow = std::make_unique<widgets::ScrollArrow>(widgets::ArrowDirection::DOWN, Point{52, 116});
    help = std::make_unique<StatDialog>("Affects damage dealt by physical attacks.",
                                        StatDialog::Bonuses{{"Base Value", 7}, {"Mercenary", 2}, {"Iron Sword", -1}});
    for (int i = 0; i < 200; ++i) step();  // the help box grown in and typed out
  }

  void step() {
    clock.step();
    if (++frame % 62 == 0) {  // about once a second
      const double index = list->scrolled_index();
      if (going_down && index >= kListRows - kShownRows) going_down = false;
      if (!going_down && index <= 0) going_down = true;
      going_down ? list->scroll_down() : list->scroll_up();
      arrow->pulse();
    }
    engine::blit(screen, background);
    engine::blit(screen, list->to_surf_view(), {8, 8});
    bar.draw(screen, {120, 8}, static_cast<int>(list->scrolled_index()), kShownRows, kListRows);
    arrow->draw(screen);
    help->draw(screen, {128, 40});
  }
};

void BM_ListMenuFrame(benchmark::State& state) {
  ListMenu menu;
  for (auto _ : state) {
    menu.step();
    benchmark::DoNotOptimize(menu.screen);
  }
}
BENCHMARK(BM_ListMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
