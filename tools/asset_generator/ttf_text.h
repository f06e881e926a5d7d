#pragma once
// TrueType text drawn into a canvas without anti-aliasing, so that every
// pixel of a glyph has exactly the colour asked for (bitmap fonts are
// recoloured by exact colour swaps).

#include "asset_generator/canvas.h"

#include <filesystem>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace qv::tools {

// The DejaVu faces of the system's font package.
std::filesystem::path dejavu_path(const std::string& file_name);

class TtfFace {
 public:
  TtfFace(const std::filesystem::path& path, int point_size, bool bold_style = false);
  ~TtfFace();
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;

  // The horizontal advance of one character.
  int advance(char32_t c) const;
  int line_height() const;
  int ascent() const;
  int text_width(const std::string& utf8) const;

  // A one-bit mask of the character: opaque `color` where ink is, transparent
  // elsewhere; as wide as the advance (at least 1) and `line_height` high.
  Canvas render_char(char32_t c, Rgba color) const;
  Canvas render_text(const std::string& utf8, Rgba color) const;

 private:
  TTF_Font* font_;
};

// Draws text with a one-pixel shadow (down and right) in `shadow`.
void draw_shadowed_text(Canvas& canvas, const TtfFace& face, const std::string& text, int x, int y,
                        Rgba ink, Rgba shadow);
// Draws text with a one-pixel outline all round in `outline`.
void draw_outlined_text(Canvas& canvas, const TtfFace& face, const std::string& text, int x, int y,
                        Rgba ink, Rgba outline);

std::string utf8_of(char32_t c);

}  // namespace qv::tools
