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

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {

// Draws the pieces texts[i] in fonts[i] and colors[i] one after the other,
// starting at topleft (shifted left by the line width for RIGHT, by half of
// it rounded down for CENTER). A list shorter than `texts` repeats its last
// entry; an empty colour is the font's default. Returns &surf, or null
// with nothing drawn when `fonts` or `texts` is empty.
Surface* render_text(Surface& surf, const std::vector<std::string>& fonts, const std::vector<std::string>& texts,
                     const std::vector<std::string>& colors, engine::Point topleft,
                     HAlignment align = HAlignment::LEFT);

// The width render_text draws for these pieces; 0 when a list is empty.
int rendered_text_width(const std::vector<std::string>& fonts, const std::vector<std::string>& texts);
// The width of one piece.
int text_width(std::string_view font, std::string_view text);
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
