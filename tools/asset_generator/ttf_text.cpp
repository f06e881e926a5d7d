/*
 * Draws UTF-8 text through SDL_ttf and copies it into canvases in which each inked pixel has one
 * exact colour. A TtfFace owns its font handle from construction to destruction, and all measuring
 * and rendering goes through that handle. Single characters are encoded to UTF-8 and take the same
 * path as whole strings. The shadow and outline helpers layer several one-colour renders. SDL_ttf
 * must be initialised before a face is made and must stay so until the face is destroyed.
 */
#include "asset_generator/ttf_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>

namespace qv::tools {

std::filesystem::path dejavu_path(const std::string& file_name) {
  return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file_name;
}

// The ranges pick one to four bytes. U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3, giving
// 0xC3, and the low six bits 0x29 give 0xA9.
std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TtfFace::TtfFace(const std::filesystem::path& path, int point_size, bool bold_style) {
  font_ = TTF_OpenFont(path.string().c_str(), point_size);
  if (!font_) throw std::runtime_error("cannot open font " + path.string() + ": " + TTF_GetError());
  // Monochrome hinting snaps outlines to the pixel grid: crisp small glyphs.
  TTF_SetFontHinting(font_, TTF_HINTING_MONO);
  if (bold_style) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
}

TtfFace::~TtfFace() { TTF_CloseFont(font_); }

int TtfFace::advance(char32_t c) const {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  // A non-zero result means the metrics could not be read, so such a character takes up no width.
  if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0)
    return 0;
  return adv;
}

int TtfFace::line_height() const { return TTF_FontHeight(font_); }
int TtfFace::ascent() const { return TTF_FontAscent(font_); }

int TtfFace::text_width(const std::string& utf8) const {
  int w = 0, h = 0;
  TTF_SizeUTF8(font_, utf8.c_str(), &w, &h);
  return w;
}

Canvas TtfFace::render_text(const std::string& utf8, Rgba color) const {
  // White ink makes the red channel a usable ink test below; the caller's colour is applied only
  // when copying.
  SDL_Color fg{255, 255, 255, 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Solid(font_, utf8.c_str(), fg);
  // SDL_ttf returns null for text of zero width, for example, so this gives a narrow canvas
  // instead of an error.
  if (!rendered) return Canvas(1, line_height());
  // The solid render is an 8-bit palette surface. RGBA32 fixes the byte order as R, G, B, A on
  // either endianness, so offsets 0 and 3 are red and alpha.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) throw std::runtime_error(SDL_GetError());
  Canvas out(std::max(1, rgba->w), std::max(1, rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad them beyond w * 4.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] > 0 && row[x * 4] > 0) out.set(x, y, color);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

Canvas TtfFace::render_char(char32_t c, Rgba color) const {
  return render_text(utf8_of(c), color);
}

void draw_shadowed_text(Canvas& canvas, const TtfFace& face, const std::string& text, int x, int y,
                        Rgba ink, Rgba shadow) {
  if (text.empty()) return;
  // The shadow goes down first so that the ink covers it where they overlap.
  canvas.paste(face.render_text(text, shadow), x + 1, y + 1);
  canvas.paste(face.render_text(text, ink), x, y);
}

void draw_outlined_text(Canvas& canvas, const TtfFace& face, const std::string& text, int x, int y,
                        Rgba ink, Rgba outline) {
  if (text.empty()) return;
  // Rendered once and pasted at the eight neighbouring offsets; the centre is left to the ink,
  // which must come last.
  const Canvas back = face.render_text(text, outline);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) canvas.paste(back, x + dx, y + dy);
  canvas.paste(face.render_text(text, ink), x, y);
}

}  // namespace qv::tools
