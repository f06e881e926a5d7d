// The whole picture of a small component tree against its golden PNG:
// paddings, margins, overflow drawn outside a box, a translucent branch and
// a scrolled window together.

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/ui/ui_component.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"

namespace qv::ui_framework {
namespace {

Surface stripe(int w, int h, Color4 colour) {
  Surface s = engine::create_surface({w, h}, true);
  engine::fill(s, colour);
  return s;
}

std::shared_ptr<UIComponent> box(const std::string& name, MetricInput w, MetricInput h, Color4 colour) {
  auto c = std::make_shared<UIComponent>(name);
  c->set_size(w, h);
  c->set_bg_color(colour);
  return c;
}

TEST(UIComponentGoldenTest, ThreeLevelTreeWithPaddingOverflowOpacityAndScroll) {
  auto root = UIComponent::create_base_component();
  root->set_bg_color({30, 40, 90, 255});
  root->set_padding(8, 8, 12, 8);

  // A column of rows with margins, drawing a tab into its top overflow.
  auto column = box("column", "45%", "100%", {210, 210, 225, 255});
  column->set_layout(UILayoutType::LIST);
  column->set_list_style(ListLayoutStyle::COLUMN);
  column->set_padding(4, 4, 4, 4);
  column->set_overflow(2, 2, 6, 0);
  column->add_surf(stripe(40, 6, {240, 180, 40, 255}), {-2, -6}, 1, "tab");
  root->add_child(column);
  const Color4 row_colours[] = {{180, 60, 60, 255}, {60, 160, 80, 255}, {60, 90, 180, 255}};
  for (int i = 0; i < 3; ++i) {
    auto row = box("row" + std::to_string(i), "100%", 20, row_colours[i]);
    row->set_margin(2, 2, 3, 3);
    auto mark = box("mark", 8, 8, {255, 255, 255, 255});
    mark->set_h_alignment(HAlignment::RIGHT);
    mark->set_v_alignment(VAlignment::CENTER);
    mark->set_margin(0, 4, 0, 0);
    row->add_child(mark);
    column->add_child(row);
  }

  // A translucent window scrolled halfway down a tall strip of bands.
  auto window = box("window", 100, 200, {0, 0, 0, 0});
  window->set_h_alignment(HAlignment::RIGHT);
  window->set_max_height(100);
  window->set_layout(UILayoutType::LIST);
  window->set_list_style(ListLayoutStyle::COLUMN);
  window->set_opacity(0.5);
  root->add_child(window);
  for (int i = 0; i < 10; ++i) {
    const auto shade = static_cast<std::uint8_t>(40 + 20 * i);
    window->add_child(box("band" + std::to_string(i), "100%", 20, {shade, 255, shade, 255}));
  }
  window->set_scroll(0, "50%");

  const Surface picture = root->to_surf();
  ASSERT_EQ(picture.get_size(), (engine::Size{240, 160}));
  EXPECT_GOLDEN(picture, "ui_component_tree");
}

}  // namespace
}  // namespace qv::ui_framework
