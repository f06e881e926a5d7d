#pragma once
// TextLayoutRecorder: notes every run of text a bitmap font draws while it
// is installed as graphics_seams().text_layout_recorder, with where it
// landed, so a layout check can look for text over text, text out of its
// box and texts that should never be shown. With no recorder installed the
// fonts only test a null pointer; nothing is made or kept.
//
// A run lands on a canvas: the screen handed to set_screen when the
// surface drawn on shares the screen's pixels (the screen itself or a view
// of it, the run then placed in screen coordinates), else the surface
// drawn on, named by its first pixel. Drawing code that knows the box a
// text belongs to says so with a TextBoxScope around its drawing; every
// run drawn inside the scope carries that box.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

struct TextRun {
  std::string text;
  std::string font;
  engine::Rect rect;  // on its canvas: the smallest rectangle holding every inked pixel
  const std::uint32_t* canvas = nullptr;
  engine::Size canvas_size;
  bool on_screen = false;
  // The box declared around the drawing (on the same canvas), if any.
  bool boxed = false;
  engine::Rect box;
  std::string box_name;
  // The frame's time (engine::get_time) when it was drawn: runs of one
  // frame share it.
  std::int64_t frame = 0;
};

class TextLayoutRecorder {
 public:
  TextLayoutRecorder() = default;
  TextLayoutRecorder(const TextLayoutRecorder&) = delete;
  TextLayoutRecorder& operator=(const TextLayoutRecorder&) = delete;

  // The surface the frame is drawn on; runs on its pixels are in its
  // coordinates.
  void set_screen(const Surface& screen) { screen_ = screen; }
  // Forgets every run (boxes still open stay open).
  void clear() { runs_.clear(); }

  // A run drawn on `surf` whose ink covers `rect` (in the surface's own
  // coordinates).
  void record(std::string_view text, std::string_view font, const Surface& surf, engine::Rect rect);

  void push_box(std::string name, const Surface& surf, engine::Rect rect);
  void pop_box();

  const std::vector<TextRun>& runs() const { return runs_; }

 private:
  struct Placed {
    const std::uint32_t* canvas = nullptr;
    engine::Size size;
    bool on_screen = false;
    engine::Point offset;
  };
  Placed place(const Surface& surf) const;

  struct Box {
    std::string name;
    const std::uint32_t* canvas = nullptr;
    engine::Rect rect;
  };

  Surface screen_;
  std::vector<TextRun> runs_;
  std::vector<Box> boxes_;
};

// The smallest rectangle holding the inked (not transparent) pixels of the
// glyphs of one run, as they are placed.
class InkBox {
 public:
  void add(const Surface& glyph, engine::Point at);
  bool empty() const { return !inked_; }
  engine::Rect rect() const { return {left_, top_, right_ - left_, bottom_ - top_}; }

 private:
  bool inked_ = false;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// Declares the box that the text drawn during the scope belongs to; does
// nothing without a recorder.
class TextBoxScope {
 public:
  TextBoxScope(std::string_view name, const Surface& surf, engine::Rect rect);
  ~TextBoxScope();
  TextBoxScope(const TextBoxScope&) = delete;
  TextBoxScope& operator=(const TextBoxScope&) = delete;

 private:
  TextLayoutRecorder* recorder_;
};

}  // namespace qv
