// A dialogue box waiting with its cursor, and a header list of icon rows
// scrolled to its last rows, against their golden pictures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ui/dialog_text_component.h"
#include "engine/graphics/ui/header_list.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/graphics/ui/text_animations.h"
#include "engine/graphics/ui/text_test_support.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"

namespace qv::ui_framework {
namespace {

using test::TextComponentTest;

TEST_F(TextComponentTest, DialogueAtItsWaitPointGolden) {
  auto root = UIComponent::create_base_component(160, 48);
  root->set_bg_color({232, 224, 200, 255});
  root->set_padding(8, 8, 8, 8);
  // The dialogue stops after "gate.", so the second sentence must not show in the picture.
  auto dialog = std::make_shared<DialogTextComponent>("dialog", root.get(), "Hold the gate.{w} They come at dawn.");
  root->add_child(dialog);
  // The clock is set on the root once the dialogue is its child, and run_queue below steps that
  // same clock.
  drive(*root);
  dialog->queue_animation({type_line_anim(25)});
  run_queue(*dialog);
  dialog->set_should_draw_cursor(true);
  // Checked before the picture is compared, since the cursor is drawn only while the dialogue
  // waits.
  ASSERT_TRUE(dialog->is_waiting());
  EXPECT_GOLDEN(root->to_surf(), "ui_dialog_text_waiting");
}

TEST_F(TextComponentTest, HeaderListScrolledToItsLastRowsGolden) {
  // Each icon is a 12-pixel square inside a 16-pixel surface. Red rises and blue falls by 20 a
  // row, ending at 220 and 40 for row 9, so the rows can be told apart and no value leaves the
  // byte.
  const auto icon = [](int i) {
    Surface s = engine::create_surface({16, 16}, true);
    engine::fill(s, {static_cast<std::uint8_t>(40 + 20 * i), 120, static_cast<std::uint8_t>(220 - 20 * i), 255},
                 engine::Rect{2, 2, 12, 12});
    return s;
  };
  std::vector<HeaderList::RowPtr> rows;
  for (int i = 0; i < 10; ++i)
    rows.push_back(std::make_shared<IconRow>("row" + std::to_string(i), nullptr, "100%", "0%",
                                             "Entry " + std::to_string(i), icon(i)));
  auto header = std::make_shared<IconRow>("header", nullptr, "100%", 16, "Items", IconInput{}, HAlignment::CENTER);
  auto list = std::make_shared<HeaderList>("list", nullptr, header, rows, 80, 96);
  list->set_bg_color({48, 40, 72, 255});
  drive(*list);
  // Six scrolls bring row 6 to the top, which leaves rows 6 to 9 below the 16-pixel header. Each
  // must finish before the next is asked for; the drawing moves it on.
  for (int i = 0; i < 6; ++i) {
    list->scroll_down();
    for (int f = 0; f < 12 && list->is_scrolling(); ++f) {
      clock_.step(16);
      list->to_surf();
    }
  }
  ASSERT_DOUBLE_EQ(list->scrolled_index(), 6);
  EXPECT_GOLDEN(list->to_surf(), "ui_header_list_scrolled");
}

}  // namespace
}  // namespace qv::ui_framework
