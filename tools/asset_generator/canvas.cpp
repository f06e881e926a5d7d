/*
 * Implements the in-memory picture that the generators draw on, a row-by-row array of RGBA pixels.
 * The shape functions all end in set, which replaces a pixel and ignores positions outside, so
 * callers may draw past the edges. Transparency is mixed only in blend, which paste uses when
 * asked to. SDL and SDL_image serve just for loading and saving, where pixels are copied to or
 * from a temporary surface.
 */
#include "asset_generator/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qv::tools {

namespace {

std::uint8_t clamp_channel(double v) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

}  // namespace

Rgba rgb(int r, int g, int b, int a) {
  return Rgba{clamp_channel(r), clamp_channel(g), clamp_channel(b), clamp_channel(a)};
}

// Works per channel, alpha included; 200 to 100 at t = 0.25 gives 175. A t outside 0 to 1
// extrapolates and is then clamped.
Rgba mix(Rgba a, Rgba b, double t) {
  return Rgba{clamp_channel(a.r + (b.r - a.r) * t), clamp_channel(a.g + (b.g - a.g) * t),
              clamp_channel(a.b + (b.b - a.b) * t), clamp_channel(a.a + (b.a - a.a) * t)};
}

// The target takes the alpha of `c`, so only the colour shifts and the opacity stays.
Rgba darker(Rgba c, double amount) { return mix(c, Rgba{0, 0, 0, c.a}, amount); }
Rgba lighter(Rgba c, double amount) { return mix(c, Rgba{255, 255, 255, c.a}, amount); }

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("empty canvas");
}

// Outside positions read as transparent, which lets crop reach beyond the picture.
Rgba Canvas::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kTransparent;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Canvas::blend(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (c.a == 255) {
    set(x, y, c);
    return;
  }
  // Besides saving work, this keeps `oa` above zero for the division below.
  if (c.a == 0) return;
  Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
  const double sa = c.a / 255.0;
  const double da = d.a / 255.0;
  const double oa = sa + da * (1 - sa);
  auto channel = [&](std::uint8_t s, std::uint8_t dst) {
    // Stored colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
    // White with alpha 51 over opaque black gives 255 * 0.2 = 51.
    return clamp_channel((s * sa + dst * da * (1 - sa)) / oa);
  };
  d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), clamp_channel(oa * 255)};
}

void Canvas::fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Canvas::fill_rect(int x, int y, int w, int h, Rgba c) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
}

void Canvas::outline_rect(int x, int y, int w, int h, Rgba c) {
  hline(x, x + w - 1, y, c);
  hline(x, x + w - 1, y + h - 1, c);
  vline(x, y, y + h - 1, c);
  vline(x + w - 1, y, y + h - 1, c);
}

void Canvas::hline(int x0, int x1, int y, Rgba c) {
  // Ends may come in either order, and both are drawn.
  if (x1 < x0) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, Rgba c) {
  if (y1 < y0) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) set(x, y, c);
}

// Integer Bresenham: `dy` is kept negative so that one error term serves both axes. From (0, 0) to
// (2, 1) it sets (0, 0), (1, 1) and (2, 1).
void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once per step, before `err` changes, so that both tests below can pass and make a
    // diagonal move.
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Canvas::fill_ellipse(int cx, int cy, int rx, int ry, Rgba c) {
  // A radius of zero would divide by zero below, so it becomes a single pixel.
  if (rx <= 0 || ry <= 0) {
    set(cx, cy, c);
    return;
  }
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x) {
      const double v = (x * x) / double(rx * rx) + (y * y) / double(ry * ry);
      // The slack rounds off small shapes: at radius 2 the limit is 1.25, which just admits the
      // offset (1, 2) with 1/4 + 4/4.
      if (v <= 1.0 + 0.5 / std::max(rx, ry)) set(cx + x, cy + y, c);
    }
}

void Canvas::fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgba c) {
  const int minx = std::min({x0, x1, x2}), maxx = std::max({x0, x1, x2});
  const int miny = std::min({y0, y1, y2}), maxy = std::max({y0, y1, y2});
  // Its sign tells on which side of the line from a to b the point lies; zero means on it.
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = miny; y <= maxy; ++y)
    for (int x = minx; x <= maxx; ++x) {
      const int e0 = edge(x0, y0, x1, y1, x, y), e1 = edge(x1, y1, x2, y2, x, y),
                e2 = edge(x2, y2, x0, y0, x, y);
      // Accepting all signs of either kind makes the order of the corners irrelevant, and the
      // zeros include the outline.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) set(x, y, c);
    }
}

void Canvas::vertical_gradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
  for (int yy = 0; yy < h; ++yy) {
    // Dividing by h - 1 makes the last row exactly `bottom`; a single row takes `top` instead of
    // dividing zero by zero.
    const Rgba c = mix(top, bottom, h > 1 ? double(yy) / (h - 1) : 0.0);
    hline(x, x + w - 1, y + yy, c);
  }
}

void Canvas::paste(const Canvas& src, int x, int y, bool over) {
  for (int yy = 0; yy < src.height(); ++yy)
    for (int xx = 0; xx < src.width(); ++xx) {
      if (over)
        blend(x + xx, y + yy, src.get(xx, yy));
      else
        set(x + xx, y + yy, src.get(xx, yy));
    }
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) out.set(xx, yy, get(x + xx, y + yy));
  return out;
}

void Canvas::replace(Rgba from, Rgba to) {
  for (Rgba& p : pixels_)
    if (p == from) p = to;
}

Canvas Canvas::flipped_horizontally() const {
  Canvas out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, get(x, y));
  return out;
}

Canvas Canvas::scaled(int factor) const {
  Canvas out(width_ * factor, height_ * factor);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.set(x, y, get(x / factor, y / factor));
  // Integer division repeats source pixels: with factor 3, columns 0 to 2 all read column 0. A
  // factor of 0 makes the constructor throw.
  return out;
}

Canvas load_png(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) throw std::runtime_error("cannot read " + path.string() + ": " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the result is checked, so a failed conversion does not leak the loaded surface.
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error(SDL_GetError());
  Canvas out(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are located by `pitch`, since SDL may pad them beyond w * 4 bytes.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      out.set(x, y, Rgba{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

void Canvas::save_png(const std::filesystem::path& path) const {
  std::filesystem::create_directories(path.parent_path());
  // The pixel bytes are laid out R, G, B, A, which SDL calls RGBA32.
  std::vector<Rgba> copy = pixels_;
  // The surface borrows this buffer instead of copying it, so `copy` must outlive the surface. The
  // row length of width * 4 relies on Rgba being exactly four bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      copy.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw std::runtime_error(std::string("SDL surface: ") + SDL_GetError());
  const int rc = IMG_SavePNG(surface, path.string().c_str());
  // Released before the return code is examined, so the throwing path frees it too.
  SDL_FreeSurface(surface);
  if (rc != 0) throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
}

// Goes through a temporary file because save_png writes to a path; the file is read back in binary
// mode, which prevents newline translation, and then removed.
std::vector<std::uint8_t> Canvas::png_bytes() const {
  const auto temp = std::filesystem::temp_directory_path() / "qv_asset_generator_icon.png";
  save_png(temp);
  std::ifstream in(temp, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::filesystem::remove(temp);
  return bytes;
}

}  // namespace qv::tools
