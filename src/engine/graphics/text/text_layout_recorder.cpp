#include "engine/graphics/text/text_layout_recorder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/graphics/graphics_seams.h"
#include "engine/platform/frame_time.h"

namespace qv {

void InkBox::add(const Surface& glyph, engine::Point at) {
  if (glyph.empty()) return;
  const bool alpha = glyph.has_per_pixel_alpha();
  const std::optional<engine::Color> key = glyph.get_colorkey();
  for (int y = 0; y < glyph.get_height(); ++y) {
    for (int x = 0; x < glyph.get_width(); ++x) {
      const engine::Color c = glyph.get_at(x, y);
      const bool inked = alpha ? c.a != 0 : !key || c.r != key->r || c.g != key->g || c.b != key->b;
      if (!inked) continue;
      const int px = at.x + x;
      const int py = at.y + y;
      if (!inked_) {
        left_ = px;
        top_ = py;
        right_ = px + 1;
        bottom_ = py + 1;
        inked_ = true;
        continue;
      }
      left_ = std::min(left_, px);
      top_ = std::min(top_, py);
      right_ = std::max(right_, px + 1);
      bottom_ = std::max(bottom_, py + 1);
    }
  }
}

TextLayoutRecorder::Placed TextLayoutRecorder::place(const Surface& surf) const {
  const std::uint32_t* first = surf.row(0);
  if (screen_ && !screen_.empty() && surf.pitch() == screen_.pitch()) {
    // Compared as addresses: the surface drawn on may be a view of the
    // screen's pixels, or a picture of its own anywhere else.
    const auto base = reinterpret_cast<std::uintptr_t>(screen_.row(0));
    const auto at = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t span =
        static_cast<std::uintptr_t>(screen_.pitch()) * screen_.get_height() * sizeof(std::uint32_t);
    if (at >= base && at - base < span) {
      const auto words = static_cast<std::ptrdiff_t>((at - base) / sizeof(std::uint32_t));
      const int pitch = screen_.pitch();
      return {screen_.row(0), screen_.get_size(), true,
              {static_cast<int>(words % pitch), static_cast<int>(words / pitch)}};
    }
  }
  return {first, surf.get_size(), false, {0, 0}};
}

void TextLayoutRecorder::record(std::string_view text, std::string_view font, const Surface& surf,
                                engine::Rect rect) {
  if (surf.empty()) return;
  const Placed placed = place(surf);
  TextRun run;
  run.text = std::string(text);
  run.font = std::string(font);
  run.rect = {rect.x + placed.offset.x, rect.y + placed.offset.y, rect.w, rect.h};
  run.canvas = placed.canvas;
  run.canvas_size = placed.size;
  run.on_screen = placed.on_screen;
  run.frame = engine::get_time();
  // The innermost box declared on the same canvas.
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
    if (it->canvas != placed.canvas) continue;
    run.boxed = true;
    run.box = it->rect;
    run.box_name = it->name;
    break;
  }
  runs_.push_back(std::move(run));
}

void TextLayoutRecorder::push_box(std::string name, const Surface& surf, engine::Rect rect) {
  if (surf.empty()) {
    boxes_.push_back({std::move(name), nullptr, rect});
    return;
  }
  const Placed placed = place(surf);
  boxes_.push_back({std::move(name), placed.canvas,
                    {rect.x + placed.offset.x, rect.y + placed.offset.y, rect.w, rect.h}});
}

void TextLayoutRecorder::pop_box() {
  if (!boxes_.empty()) boxes_.pop_back();
}

TextBoxScope::TextBoxScope(std::string_view name, const Surface& surf, engine::Rect rect)
    : recorder_(graphics_seams().text_layout_recorder) {
  if (recorder_) recorder_->push_box(std::string(name), surf, rect);
}

TextBoxScope::~TextBoxScope() {
  if (recorder_) recorder_->pop_box();
}

}  // namespace qv
