#pragma once
// DialogBox: the typing text box as help boxes use it, made from a speak
// style, a text and a width. Event scripting provides the full box and
// installs its maker at start-up; until then PlainDialog stands in.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/help/speak_style.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class DialogBox {
 public:
  virtual ~DialogBox() = default;

  // The top-left point inside the surface it is drawn on.
  virtual void set_position(Point position) = 0;
  virtual Point position() const = 0;
  // Width in pixels (the width asked for, raised to a multiple of 8).
  virtual int width() const = 0;
  // The text it was made from.
  virtual const std::string& plain_text() const = 0;

  // Advances the typing by the frame clock.
  virtual void update() = 0;
  virtual void draw(Surface& surf) = 0;
  // Runs it to its end at once.
  virtual void warp_speed() = 0;
  // Lines typed so far (every line after warp_speed).
  virtual std::size_t line_count() const = 0;
  // Whether the box is still opening.
  virtual bool is_opening() const = 0;
  // Whether the whole text is shown (or the box waits for a press).
  virtual bool is_done_or_wait() const = 0;
};

using DialogMaker = std::function<std::unique_ptr<DialogBox>(const SpeakStyle& style, const std::string& text,
                                                             int width)>;

// Installs the maker of dialog boxes; an empty function restores PlainDialog.
void set_dialog_maker(DialogMaker maker);
// Dialog.from_style: a box from the style's settings, the text and the width.
std::unique_ptr<DialogBox> dialog_from_style(const SpeakStyle& style, const std::string& text, int width);

}  // namespace qv
