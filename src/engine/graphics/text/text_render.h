#pragma once
// Lines of text in several fonts and colours: render_text draws a line
// made of pieces, each with its font and colour, and text_width measures
// exactly as far as render_text moves its pen.
//
// Pieces may hold tags: a "<", the shortest run up to the next ">", then
// ">"; the tag's name is it without "<" and ">" at either end.
//   - a name holding "/" closes: it restores the font and colour recorded
//     by the latest opening tag (with none recorded: the last font of the
//     list and the default colour);
//   - a name of a font of fonts() switches the font;
//   - "icon" makes the text up to the next tag an icon name, drawn and
//     measured 16 pixels wide;
//   - any other name is a colour of the current font (a colour the font
//     lacks draws in its default colour); tags are never shown as text.
// The record of opening tags runs across all pieces of one call.
//
// Font names are fonts() names ("text", "text-blue"); a name it lacks is
// drawn and measured in "text" (reported once).

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {

// A list of text pieces, fonts or colours as the text functions take it:
// a braced list of texts ({"text"}, {name}) or a vector of strings. It only
// looks at the caller's texts, so a line is drawn without copying them;
// hold it no longer than the call it is passed to.
class TextPieces {
 public:
  TextPieces() = default;
  // A braced list passed to a call lives until the call's full expression
  // ends, which is as long as a TextPieces parameter is used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
  TextPieces(std::initializer_list<std::string_view> pieces) : views_(pieces.begin()), size_(pieces.size()) {}
#pragma GCC diagnostic pop
  TextPieces(const std::vector<std::string>& pieces) : strings_(pieces.data()), size_(pieces.size()) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const { return views_ ? views_[i] : std::string_view(strings_[i]); }
  std::string_view back() const { return (*this)[size_ - 1]; }
  std::vector<std::string> to_vector() const;

 private:
  const std::string_view* views_ = nullptr;
  const std::string* strings_ = nullptr;
  std::size_t size_ = 0;
};

// Draws the pieces texts[i] in fonts[i] and colors[i] one after the other,
// starting at topleft (shifted left by the line width for RIGHT, by half of
// it rounded down for CENTER). A list shorter than `texts` repeats its last
// entry; an empty colour is the font's default. Returns &surf, or null
// with nothing drawn when `fonts` or `texts` is empty.
Surface* render_text(Surface& surf, TextPieces fonts, TextPieces texts, TextPieces colors, engine::Point topleft,
                     HAlignment align = HAlignment::LEFT);

// The width render_text draws for these pieces; 0 when a list is empty.
int rendered_text_width(TextPieces fonts, TextPieces texts);
// The width of one piece.
int text_width(std::string_view font, std::string_view text);
// The width a picture needs to hold all the ink of one piece drawn at its
// left edge: text_width, or more where letters lean past their advances.
// Pictures made to hold a text are this wide, so no letter is cut.
int text_ink_width(std::string_view font, std::string_view text);
// The cell height of the font.
int font_height(std::string_view font);

// Where text anchors in a box from x, `width` wide: x + padding.first for
// LEFT, x + width / 2 (rounded down) for CENTER, x + width -
// padding.second for RIGHT and NONE.
int anchor_align(int x, int width, HAlignment align, std::pair<int, int> padding = {0, 0});

// The lines with every tag still open at the end of a line closed there
// ("</>" per open tag) and opened again at the start of the next line.
std::vector<std::string> fix_tags(const std::vector<std::string>& lines);
// The lines with every tag removed.
std::vector<std::string> remove_tags(const std::vector<std::string>& lines);

// Draws styled text (see styled_text.h) once, its effects in their first
// state. Returns surf.
Surface& render_styled_text(std::string_view text, std::string_view default_font, std::string_view default_color,
                            Surface& surf, engine::Point topleft, HAlignment align = HAlignment::LEFT);

}  // namespace qv
