#include "engine/graphics/text/text_layout_recorder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/graphics/graphics_seams.h"
#include "engine/platform/frame_time.h"

namespace qv {

namespace {

engine::Rect recorder_intersection(const engine::Rect& a, const engine::Rect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w);
  const int bottom = std::min(a.y + a.h, b.y + b.h);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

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
  // A view narrower than its picture, on a picture that holds text (a
  // component's picture handed to its parent as a view): placed on that
  // picture, as a view of the screen is on the screen. A picture of its
  // own is as wide as its rows, so a new one made where a freed picture
  // was is never taken for a view of it.
  if (surf.pitch() == surf.get_width()) return {first, surf.get_size(), false, {0, 0}};
  const auto at = reinterpret_cast<std::uintptr_t>(first);
  for (const auto& [key, canvas] : newest_) {
    const auto& [base_pixel, w, h] = key;
    if (base_pixel == first || w != surf.pitch()) continue;
    const auto base = reinterpret_cast<std::uintptr_t>(base_pixel);
    const std::uintptr_t span = static_cast<std::uintptr_t>(w) * h * sizeof(std::uint32_t);
    if (at < base || at - base >= span) continue;
    const auto words = static_cast<std::ptrdiff_t>((at - base) / sizeof(std::uint32_t));
    return {base_pixel, {w, h}, false, {static_cast<int>(words % w), static_cast<int>(words / w)}};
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
  add(std::move(run));
}

void TextLayoutRecorder::record_picture(std::string_view name, const Surface& surf, const Surface& image,
                                        engine::Point at) {
  InkBox ink;
  ink.add(image, at);
  if (ink.empty()) return;
  const std::size_t before = runs_.size();
  record(name, "", surf, ink.rect());
  if (runs_.size() > before) runs_.back().picture = true;
  noted_picture_ = image.empty() ? nullptr : image.row(0);
}

void note_picture(std::string_view name, const Surface& surf, const Surface& image, engine::Point at) {
  if (TextLayoutRecorder* recorder = graphics_seams().text_layout_recorder)
    recorder->record_picture(name, surf, image, at);
}

void note_backdrop(std::string_view name, const Surface& surf, const Surface& image, engine::Point at) {
  TextLayoutRecorder* recorder = graphics_seams().text_layout_recorder;
  if (!recorder) return;
  const std::size_t before = recorder->runs().size();
  recorder->record_picture(name, surf, image, at);
  recorder->mark_newest_backdrop(before);
}

void TextLayoutRecorder::mark_newest_backdrop(std::size_t before) {
  if (runs_.size() > before) runs_.back().backdrop = true;
}

void TextLayoutRecorder::add(TextRun run) {
  CanvasRuns& canvas = newest_[{run.canvas, run.canvas_size.w, run.canvas_size.h}];
  if (canvas.frame != run.frame) {
    // A canvas drawn on in a new frame shows that frame's text.
    canvas.frame = run.frame;
    canvas.runs.clear();
  }
  canvas.runs.push_back(runs_.size());
  runs_.push_back(std::move(run));
}

int TextLayoutRecorder::opaque_pixels_over(const Surface& source, engine::Point shift, const engine::Rect& over) {
  const bool alpha = source.has_per_pixel_alpha();
  const std::optional<engine::Color> key = source.get_colorkey();
  int opaque = 0;
  for (int y = over.y; y < over.y + over.h; ++y) {
    for (int x = over.x; x < over.x + over.w; ++x) {
      const engine::Color c = source.get_at(x - shift.x, y - shift.y);
      const bool solid = alpha ? c.a >= 128 : !key || c.r != key->r || c.g != key->g || c.b != key->b;
      opaque += solid ? 1 : 0;
    }
  }
  return opaque;
}

void TextLayoutRecorder::blitted(const Surface& dest, const Surface& source, engine::Point pos,
                                 std::optional<engine::Rect> area, int blend) {
  if (dest.empty() || source.empty()) return;
  const Placed to = place(dest);
  const Placed from = place(source);
  // A copy taken from the screen brings no text of its own.
  if (from.on_screen) return;
  const engine::Rect whole{0, 0, source.get_width(), source.get_height()};
  const engine::Rect src = area ? recorder_intersection(*area, whole) : whole;
  if (src.w <= 0 || src.h <= 0) return;
  const engine::Point shift{to.offset.x + pos.x - src.x, to.offset.y + pos.y - src.y};
  const engine::Rect landed = recorder_intersection({src.x + shift.x, src.y + shift.y, src.w, src.h},
                                           {0, 0, to.size.w, to.size.h});
  const std::int64_t now = engine::get_time();

  // Text already on the screen under the picture's opaque pixels. Pictures
  // are built up of layers (a text's outline is its copy recoloured and
  // blitted around it), so only what lands on the screen covers.
  const auto drawn = newest_.find({from.canvas, from.size.w, from.size.h});
  const std::optional<std::uint8_t> surface_alpha = source.get_alpha();
  // The blit of a picture just noted by name (once: the same image may
  // later be drawn as any other picture).
  const bool noted = source.row(0) == noted_picture_;
  if (noted) noted_picture_ = nullptr;
  const bool opaque_blit = blend == 0 && (!surface_alpha || *surface_alpha >= 128) && to.on_screen && !noted;
  const auto under = newest_.find({to.canvas, to.size.w, to.size.h});
  if (opaque_blit && under != newest_.end() && under->second.frame == now) {
    for (const std::size_t index : under->second.runs) {
      TextRun& run = runs_[index];
      const engine::Rect over = recorder_intersection(run.rect, landed);
      if (run.hidden || over.w <= 0 || over.h <= 0) continue;
      const int opaque = opaque_pixels_over(source, shift, over);
      if (opaque == run.rect.w * run.rect.h) {
        run.hidden = true;
      } else {
        run.covered_pixels += opaque;
      }
    }
  }

  // The picture's text lands on the destination with it.
  if (drawn == newest_.end()) return;
  for (const std::size_t index : drawn->second.runs) runs_[index].blitted_frame = now;
  std::vector<TextRun> carried;
  for (const std::size_t index : drawn->second.runs) {
    const TextRun& run = runs_[index];
    // Text outside the area blitted is left out on purpose (a scrolled view).
    const engine::Rect r = run.rect;
    if (run.hidden || r.x < src.x || r.y < src.y || r.x + r.w > src.x + src.w || r.y + r.h > src.y + src.h)
      continue;
    TextRun moved = run;
    moved.rect = {r.x + shift.x, r.y + shift.y, r.w, r.h};
    moved.canvas = to.canvas;
    moved.canvas_size = to.size;
    moved.on_screen = to.on_screen;
    moved.boxed = false;
    moved.frame = now;
    moved.from_picture = true;
    moved.covered_pixels = 0;
    carried.push_back(std::move(moved));
  }
  for (TextRun& run : carried) add(std::move(run));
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
