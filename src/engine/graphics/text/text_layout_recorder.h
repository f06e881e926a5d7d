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
#include <map>
#include <optional>
#include <string>
#include <tuple>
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
  // Landed here with a picture blitted onto this canvas (drawn first on the
  // picture).
  bool from_picture = false;
  // Not text: a picture the drawing code named (a menu's cursor), noted so
  // that a check can tell when it is cut or hidden; `text` is its name.
  bool picture = false;
  // A picture that text must not be drawn over (a faded face behind a
  // list): its rows would be read through the face.
  bool backdrop = false;
  // Opaque pixels of pictures blitted over the run after it was drawn:
  // every pixel of its rectangle (hidden), or some of them.
  bool hidden = false;
  int covered_pixels = 0;
  // Off the screen: the newest frame in which the picture holding the run
  // was blitted onto another canvas (-1: never). A picture drawn in an
  // earlier frame and not blitted since (the map's picture under a screen
  // that covers the map) shows nothing.
  std::int64_t blitted_frame = -1;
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
  void clear() {
    runs_.clear();
    newest_.clear();
  }

  // A run drawn on `surf` whose ink covers `rect` (in the surface's own
  // coordinates).
  void record(std::string_view text, std::string_view font, const Surface& surf, engine::Rect rect);

  void push_box(std::string name, const Surface& surf, engine::Rect rect);
  void pop_box();

  // A named picture (`image` drawn on `surf` with its top-left at `at`),
  // noted as a run with picture set and its inked rectangle. Noted before
  // it is blitted: the named picture is checked as a run, and its blits
  // cover nothing.
  void record_picture(std::string_view name, const Surface& surf, const Surface& image, engine::Point at);
  // The picture noted last, if it was noted after the first `before` runs,
  // is a backdrop (see note_backdrop).
  void mark_newest_backdrop(std::size_t before);

  // A picture (or its area) blitted onto `dest` with its top-left at pos.
  void blitted(const Surface& dest, const Surface& source, engine::Point pos, std::optional<engine::Rect> area,
               int blend);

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

  // A canvas: its first pixel and size.
  using CanvasKey = std::tuple<const std::uint32_t*, int, int>;
  struct CanvasRuns {
    std::int64_t frame = 0;
    std::vector<std::size_t> runs;  // indices into runs_ of the canvas's newest frame
  };
  void add(TextRun run);
  // The opaque pixels of `source` landing on the run (source pixel = canvas
  // pixel - shift).
  static int opaque_pixels_over(const Surface& source, engine::Point shift, const engine::Rect& over);

  Surface screen_;
  std::vector<TextRun> runs_;
  std::map<CanvasKey, CanvasRuns> newest_;
  const std::uint32_t* noted_picture_ = nullptr;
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

// Notes a named picture drawn on the surface (see record_picture); does
// nothing without a recorder.
void note_picture(std::string_view name, const Surface& surf, const Surface& image, engine::Point at);

// Notes a picture drawn as a backdrop that no text may be drawn over; does
// nothing without a recorder.
void note_backdrop(std::string_view name, const Surface& surf, const Surface& image, engine::Point at);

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
