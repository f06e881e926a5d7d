// The window icon, assets/favicon.ico: a 32×32 picture stored as an icon
// file with one 32-bit bitmap entry. SDL_image reads only bitmap entries of
// icon files (not embedded PNG ones), so the bitmap form is written.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>

namespace qv::tools {

namespace {

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

Canvas icon_picture() {
  Canvas c(32, 32);
  // A shield with a crossed sword: blue field, gold rim, white blade.
  c.fill_rect(4, 3, 24, 14, rgb(216, 168, 56));
  c.fill_triangle(4, 16, 27, 16, 16, 30, rgb(216, 168, 56));
  c.fill_rect(6, 5, 20, 12, rgb(48, 88, 184));
  c.fill_triangle(6, 16, 25, 16, 16, 27, rgb(48, 88, 184));
  c.line(9, 22, 23, 8, rgb(240, 240, 248));
  c.line(10, 22, 24, 8, rgb(176, 184, 200));
  c.line(8, 17, 14, 23, rgb(120, 80, 40));
  c.fill_rect(7, 22, 3, 3, rgb(120, 80, 40));
  return c;
}

}  // namespace

void generate_favicon(const std::filesystem::path& assets_dir) {
  const Canvas pic = icon_picture();
  const int size = 32;
  const std::uint32_t xor_bytes = size * size * 4;
  const std::uint32_t and_bytes = size * 4;  // 1 bit a pixel, rows padded to 4 bytes
  const std::uint32_t image_bytes = 40 + xor_bytes + and_bytes;

  std::string out;
  put16(out, 0);  // reserved
  put16(out, 1);  // icon
  put16(out, 1);  // one entry
  out += static_cast<char>(size);
  out += static_cast<char>(size);
  out += '\0';  // no colour table
  out += '\0';
  put16(out, 1);   // planes
  put16(out, 32);  // bits a pixel
  put32(out, image_bytes);
  put32(out, 6 + 16);  // the entry's offset
  // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
  put32(out, 40);
  put32(out, size);
  put32(out, size * 2);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);
  put32(out, xor_bytes + and_bytes);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const Rgba p = pic.get(x, y);
      out += static_cast<char>(p.b);
      out += static_cast<char>(p.g);
      out += static_cast<char>(p.r);
      out += static_cast<char>(p.a);
    }
  // The mask: a set bit marks a transparent pixel.
  for (int y = size - 1; y >= 0; --y)
    for (int byte = 0; byte < 4; ++byte) {
      unsigned char bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (pic.get(byte * 8 + bit, y).a == 0) bits |= static_cast<unsigned char>(0x80 >> bit);
      out += static_cast<char>(bits);
    }
  const auto path = assets_dir / "favicon.ico";
  write_binary_file(path, out);

  SDL_Surface* check = IMG_Load(path.string().c_str());
  if (!check) throw std::runtime_error("the written icon does not load: " + std::string(IMG_GetError()));
  SDL_FreeSurface(check);
  std::cout << "favicon: " << path.string() << "\n";
}

}  // namespace qv::tools
