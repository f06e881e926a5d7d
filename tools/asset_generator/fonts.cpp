// Bitmap font sheets and their ".idx" indexes, rendered from the DejaVu faces
// into fixed cells. Every glyph is drawn in exactly two colours of the font's
// default palette (ink and shadow or outline) on a transparent background,
// so the engine can recolour a sheet by swapping those colours.

#include "asset_generator/canvas.h"
#include "asset_generator/generators.h"
#include "asset_generator/output_files.h"
#include "asset_generator/ttf_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::tools {

namespace {

using nlohmann::ordered_json;

struct TwoTone {
  Rgba ink;
  Rgba edge;  // the shadow or the outline
};

// The colour names the engine and the demo ask for, with their two tones.
const std::map<std::string, TwoTone>& colour_table() {
  static const std::map<std::string, TwoTone> table = {
      {"white", {rgb(248, 248, 248), rgb(64, 64, 88)}},
      {"blue", {rgb(144, 200, 248), rgb(32, 48, 112)}},
      {"yellow", {rgb(248, 232, 112), rgb(104, 80, 24)}},
      {"red", {rgb(248, 96, 88), rgb(96, 24, 24)}},
      {"green", {rgb(128, 232, 104), rgb(24, 88, 32)}},
      {"grey", {rgb(168, 168, 176), rgb(56, 56, 64)}},
      {"brown", {rgb(112, 72, 40), rgb(216, 184, 136)}},
      {"purple", {rgb(200, 136, 248), rgb(72, 32, 104)}},
      {"orange", {rgb(248, 168, 64), rgb(104, 56, 16)}},
      {"black", {rgb(40, 40, 48), rgb(184, 184, 176)}},
      {"cyan", {rgb(120, 240, 240), rgb(16, 80, 96)}},
  };
  return table;
}

enum class Look { Shadow, Outline, Stacked };

enum class Charset { Full, Upper, Digits };

struct FontSpec {
  std::string nid;
  std::string ttf;
  int point_size;
  int cell_width;
  int cell_height;
  Look look;
  Charset charset;
  std::string default_color;
  std::vector<std::string> palettes;  // default colour first
  bool all_uppercase = false;
  int space_offset = 0;
  int y_shift = 0;  // moves the glyphs up (negative) or down inside the cell
  // Characters with a blank cell and an advance of 1 pixel, which pad a
  // line by single pixels (the stat boxes' filler).
  std::u32string spacers = {};
};

const std::vector<FontSpec>& font_specs() {
  static const std::vector<std::string> text_colours = {
      "white", "blue", "yellow", "red", "green", "grey", "brown", "purple", "orange", "black"};
  static const std::vector<FontSpec> specs = {
      {"text", "DejaVuSans.ttf", 10, 16, 16, Look::Shadow, Charset::Full, "white", text_colours},
      {"narrow", "DejaVuSansCondensed.ttf", 10, 16, 16, Look::Shadow, Charset::Full, "white",
       text_colours},
      {"small", "DejaVuSansCondensed-Bold.ttf", 8, 12, 12, Look::Shadow, Charset::Full, "white",
       {"white", "yellow", "green", "red", "blue", "grey", "cyan"}},
      {"chapter", "DejaVuSerif-Bold.ttf", 13, 24, 24, Look::Shadow, Charset::Full, "white",
       {"white", "grey", "yellow", "green", "blue", "red", "brown", "black"}, false, 1},
      {"convo", "DejaVuSans.ttf", 10, 16, 16, Look::Shadow, Charset::Full, "black",
       {"black", "white", "red", "blue", "green", "yellow", "grey", "purple"}, false, 0, 0, U"\uFE58"},
      {"info", "DejaVuSansCondensed-Bold.ttf", 9, 16, 16, Look::Shadow, Charset::Full, "grey",
       {"grey", "white", "yellow", "blue", "red", "green"}},
      {"iconic", "DejaVuSans-Bold.ttf", 10, 16, 16, Look::Stacked, Charset::Full, "white",
       {"white", "yellow", "red", "blue", "green"}},
      {"rank", "DejaVuSans-Bold.ttf", 10, 16, 16, Look::Shadow, Charset::Upper, "white",
       {"white", "blue", "yellow", "green"}, true},
      {"stat", "DejaVuSans-Bold.ttf", 11, 16, 16, Look::Shadow, Charset::Full, "white",
       {"white", "blue", "yellow", "green", "red"}},
      {"short", "DejaVuSansCondensed-Bold.ttf", 10, 16, 16, Look::Shadow, Charset::Full, "white",
       {"white", "yellow", "grey", "blue"}},
      {"class", "DejaVuSansCondensed.ttf", 10, 16, 16, Look::Shadow, Charset::Full, "white",
       {"white", "blue", "yellow", "grey"}},
      {"number_small", "DejaVuSansCondensed-Bold.ttf", 7, 8, 10, Look::Outline, Charset::Digits,
       "white", {"white", "yellow", "red", "green", "blue"}},
      {"number_small2", "DejaVuSansCondensed-Bold.ttf", 7, 8, 10, Look::Shadow, Charset::Digits,
       "white", {"white", "yellow", "red", "green", "blue"}},
      {"number_small3", "DejaVuSansMono-Bold.ttf", 7, 8, 10, Look::Outline, Charset::Digits,
       "white", {"white", "yellow", "red", "green", "blue"}},
      {"number_big2", "DejaVuSans-Bold.ttf", 12, 16, 16, Look::Shadow, Charset::Digits, "white",
       {"white", "yellow", "red", "green", "blue"}},
      {"text_numbers", "DejaVuSansMono-Bold.ttf", 9, 8, 16, Look::Shadow, Charset::Full, "white",
       {"white", "blue", "yellow", "red", "green", "grey"}},
  };
  return specs;
}

std::vector<char32_t> characters(Charset charset) {
  std::vector<char32_t> out;
  switch (charset) {
    case Charset::Full:
      for (char32_t c = 32; c < 127; ++c) out.push_back(c);
      // Latin-1 letters and signs; the no-break space and the soft hyphen are
      // left out (the index format splits words at white space).
      for (char32_t c = 161; c < 256; ++c)
        if (c != 173) out.push_back(c);
      break;
    case Charset::Upper:
      for (char32_t c = 32; c < 97; ++c) out.push_back(c);
      for (char32_t c = 123; c < 127; ++c) out.push_back(c);
      break;
    case Charset::Digits:
      for (char c : std::string(" 0123456789+-/%.:,xX!?"))
        out.push_back(static_cast<char32_t>(c));
      break;
  }
  return out;
}

ordered_json colour_json(Rgba c) { return ordered_json::array({c.r, c.g, c.b, c.a}); }

void build_font(const FontSpec& spec, const std::filesystem::path& fonts_dir,
                ordered_json& manifest) {
  const TwoTone tones = colour_table().at(spec.default_color);
  const TtfFace face(dejavu_path(spec.ttf), spec.point_size);
  std::vector<char32_t> chars = characters(spec.charset);
  chars.insert(chars.end(), spec.spacers.begin(), spec.spacers.end());
  const int columns = 16;
  const int rows_per_glyph = spec.look == Look::Stacked ? 2 : 1;
  const int glyph_rows = (static_cast<int>(chars.size()) + columns - 1) / columns;
  Canvas sheet(columns * spec.cell_width, glyph_rows * rows_per_glyph * spec.cell_height);

  // Glyphs hang from a common baseline placed so the tallest capitals fit.
  const int top = std::max(0, (spec.cell_height - face.line_height()) / 2) + spec.y_shift;
  std::string index = fmt::format("width {}\nheight {}\n", spec.cell_width, spec.cell_height);
  if (spec.all_uppercase) index += "alluppercase\n";
  if (spec.look == Look::Stacked) index += "stacked\n";
  if (spec.space_offset != 0) index += fmt::format("space_offset {}\n", spec.space_offset);

  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const int col = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns * rows_per_glyph;
    const int cx = col * spec.cell_width;
    const int cy = row * spec.cell_height;
    const bool spacer = spec.spacers.find(c) != std::u32string::npos;
    const int advance = std::max(1, face.advance(c));
    if (c != U' ' && !spacer) {
      const Canvas ink = face.render_char(c, tones.ink);
      const Canvas edge = face.render_char(c, tones.edge);
      Canvas cell(spec.cell_width, spec.cell_height);
      switch (spec.look) {
        case Look::Shadow:
          cell.paste(edge, 1, top + 1);
          cell.paste(ink, 0, top);
          break;
        case Look::Outline:
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (dx || dy) cell.paste(edge, 1 + dx, top + dy);
          cell.paste(ink, 1, top);
          break;
        case Look::Stacked: {
          // Upper cell: the glyph; lower cell: its outline, drawn first.
          Canvas lower(spec.cell_width, spec.cell_height);
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (dx || dy) lower.paste(edge, 1 + dx, top + dy);
          sheet.paste(lower, cx, cy + spec.cell_height, false);
          cell.paste(ink, 1, top);
          break;
        }
      }
      // Every inked pixel must fall inside the cell, or the engine would
      // cut the glyph short.
      // The shadow or outline reaches one pixel past the ink.
      const int ink_x = spec.look == Look::Shadow ? 0 : 1;
      const bool outlined = spec.look != Look::Shadow;
      for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
          if (ink.get(x, y).a && (x + ink_x + 1 >= spec.cell_width || y + top + 1 >= spec.cell_height ||
                                  (outlined && y + top - 1 < 0)))
            throw std::runtime_error(fmt::format("font {}: glyph U+{:04X} does not fit its {}x{} cell",
                                                 spec.nid, static_cast<unsigned>(c), spec.cell_width,
                                                 spec.cell_height));
      sheet.paste(cell, cx, cy, false);
    }
    const int step = spacer ? 1 : spec.look == Look::Shadow ? advance : advance + 1;
    const std::string word = c == U' ' ? std::string("space") : utf8_of(c);
    index += fmt::format("{} {} {} {}\n", word, col, row, step);
  }

  sheet.save_png(fonts_dir / (spec.nid + ".png"));
  write_text_file(fonts_dir / (spec.nid + ".idx"), index);

  ordered_json palettes = ordered_json::object();
  for (const std::string& name : spec.palettes) {
    const TwoTone& t = colour_table().at(name);
    palettes[name] = ordered_json::array({colour_json(t.ink), colour_json(t.edge)});
  }
  ordered_json row;
  row["nid"] = spec.nid;
  row["fallback_ttf"] = nullptr;
  row["fallback_size"] = 16;
  row["default_color"] = spec.default_color;
  row["outline_font"] = false;
  row["palettes"] = palettes;
  manifest.push_back(row);
}

// The test fixture font "fixture": 8 x 8 cells, letters, digits and signs
// 5 pixels wide, the space 3. Each glyph is a block pattern of its code in
// ink with a shadow to its lower right and one pixel of a third colour, so
// tests can see which of three colours a palette swap changed.
void build_fixture_font(const std::filesystem::path& dir) {
  const Rgba ink = rgb(248, 248, 248), shadow = rgb(64, 64, 88), third = rgb(200, 200, 40);
  const Rgba blue_ink = rgb(144, 200, 248), blue_shadow = rgb(32, 48, 112);
  std::string chars = " ";
  for (char c = 'a'; c <= 'z'; ++c) chars += c;
  for (char c = 'A'; c <= 'Z'; ++c) chars += c;
  chars += "0123456789+-.,!?";
  const int cell = 8, columns = 16;
  const int rows = (static_cast<int>(chars.size()) + columns - 1) / columns;
  Canvas sheet(columns * cell, rows * cell);
  std::string index = "width 8\nheight 8\n";
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char c = chars[i];
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const int cx = col * cell, cy = row * cell;
    if (c != ' ') {
      const auto code = static_cast<unsigned>(static_cast<unsigned char>(c));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
          if (y == 0 || x == 0 || ((code * 2654435761u) >> ((y * 4 + x) % 29)) & 1u) {
            sheet.set(cx + x, cy + y, ink);
            if (sheet.get(cx + x + 1, cy + y + 1) != ink) sheet.set(cx + x + 1, cy + y + 1, shadow);
          }
      sheet.set(cx, cy + 7, third);
    }
    const std::string word = c == ' ' ? std::string("space") : std::string(1, c);
    index += fmt::format("{} {} {} {}\n", word, col, row, c == ' ' ? 3 : 5);
  }
  sheet.save_png(dir / "fixture.png");
  write_text_file(dir / "fixture.idx", index);
  ordered_json row;
  row["nid"] = "fixture";
  row["fallback_ttf"] = nullptr;
  row["fallback_size"] = 16;
  row["default_color"] = "white";
  row["outline_font"] = false;
  row["palettes"] = ordered_json::object();
  row["palettes"]["white"] = ordered_json::array({colour_json(ink), colour_json(shadow), colour_json(third)});
  row["palettes"]["blue"] = ordered_json::array({colour_json(blue_ink), colour_json(blue_shadow)});
  write_project_json(dir / "fonts.json", ordered_json::array({row}));
}

}  // namespace

void generate_fixture_fonts(const std::filesystem::path& fixtures_dir) {
  build_fixture_font(fixtures_dir / "fonts");
  std::cout << "fixtures: font \"fixture\"\n";
}

void generate_fonts(const std::filesystem::path& resources_dir) {
  const auto dir = resources_dir / "fonts";
  ordered_json manifest = ordered_json::array();
  for (const FontSpec& spec : font_specs()) build_font(spec, dir, manifest);
  write_project_json(dir / "fonts.json", manifest);
  std::cout << "fonts: " << font_specs().size() << " fonts\n";
}

}  // namespace qv::tools
