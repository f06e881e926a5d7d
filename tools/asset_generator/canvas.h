#pragma once
// An RGBA picture in memory with the few drawing operations the generators
// need, and PNG writing through SDL_image.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::tools {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba kTransparent{0, 0, 0, 0};
inline constexpr Rgba kColorKey{128, 160, 128, 255};

Rgba rgb(int r, int g, int b, int a = 255);
// Mixes two colours: t = 0 gives a, t = 1 gives b.
Rgba mix(Rgba a, Rgba b, double t);
Rgba darker(Rgba c, double amount);
Rgba lighter(Rgba c, double amount);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = kTransparent);

  int width() const { return width_; }
  int height() const { return height_; }

  Rgba get(int x, int y) const;
  void set(int x, int y, Rgba c);        // replaces the pixel; ignores pixels outside
  void blend(int x, int y, Rgba c);      // draws c over the pixel by its alpha

  void fill(Rgba c);
  void fill_rect(int x, int y, int w, int h, Rgba c);
  void outline_rect(int x, int y, int w, int h, Rgba c);
  void hline(int x0, int x1, int y, Rgba c);
  void vline(int x, int y0, int y1, Rgba c);
  void line(int x0, int y0, int x1, int y1, Rgba c);
  void fill_ellipse(int cx, int cy, int rx, int ry, Rgba c);
  void fill_circle(int cx, int cy, int r, Rgba c) { fill_ellipse(cx, cy, r, r, c); }
  void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgba c);
  void vertical_gradient(int x, int y, int w, int h, Rgba top, Rgba bottom);

  // Copies another canvas in; with `over` the source is drawn by its alpha,
  // without it the pixels are replaced (transparent ones included).
  void paste(const Canvas& src, int x, int y, bool over = true);
  Canvas crop(int x, int y, int w, int h) const;
  // Every pixel of colour `from` becomes `to`.
  void replace(Rgba from, Rgba to);
  Canvas flipped_horizontally() const;
  // Every pixel becomes a factor × factor block (for previews).
  Canvas scaled(int factor) const;

  // Writes the picture as a PNG file, creating its folder.
  void save_png(const std::filesystem::path& path) const;
  // The PNG bytes (for embedding in an icon file).
  std::vector<std::uint8_t> png_bytes() const;

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// Reads a PNG file (for previews and checks).
Canvas load_png(const std::filesystem::path& path);

}  // namespace qv::tools
