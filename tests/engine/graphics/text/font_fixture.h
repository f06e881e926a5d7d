#pragma once
// Fonts for the text tests: the demo project's fonts and the fixture font
// "fixture" (8 x 8 cells, letters 5 pixels wide, the space 3) loaded into
// the project's font catalog and the font registry, a hand-stepped engine
// clock, and helpers that write small fonts of their
// own into a scratch folder.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/resources/font.h"
#include "data/resources/resources.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "harness/platform_fixture.h"
#include "harness/same_pixels.h"
#include "harness/test_support.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace qv::test {

inline std::filesystem::path demo_fonts_dir() { return source_dir() / "demo.qvproj" / "resources" / "fonts"; }
inline std::filesystem::path fixture_fonts_dir() { return source_dir() / "tests" / "fixtures" / "fonts"; }

// Adds the records of a fonts folder's manifest to the project's catalog.
inline void add_font_folder(const std::filesystem::path& folder) {
  resources().fonts.load(folder, value_from_json(load_json(folder / "fonts.json")));
}

// Fills the catalog with the demo and fixture fonts and loads the registry.
inline void load_test_fonts() {
  reset_resources();
  add_font_folder(demo_fonts_dir());
  add_font_folder(fixture_fonts_dir());
  load_fonts();
}

inline bool blank(const Surface& s) {
  for (int y = 0; y < s.get_height(); ++y)
    for (int x = 0; x < s.get_width(); ++x)
      if (s.get_at(x, y).a != 0) return false;
  return true;
}

// The fonts are loaded once per program (again when another test emptied
// the catalog or the registry); every test gets the platform fixture's
// hand-stepped clock, set to 0.
class FontTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    if (!fonts().contains("fixture") || !resources().fonts.contains("fixture")) load_test_fonts();
    set_time(0);
  }

  void set_time(std::int64_t ms) {
    clock->set(ms);
    engine::update_time();
  }

  static Surface canvas(int w = 240, int h = 40) { return engine::create_surface({w, h}, true); }
  static const BmpFont& font(std::string_view name) {
    const BmpFont* f = fonts().get(name);
    if (!f) throw std::runtime_error("test font missing: " + std::string(name));
    return *f;
  }
};

// A font of its own in a scratch folder: its index text (no index file
// when empty), a sheet of one row of cells (8 x 16, the index's default
// size), each filled with its colour, and the record from `row_json`.
struct ScratchFont {
  ScratchDir dir;
  Font record;

  ScratchFont(const std::string& nid, const std::string& index_text, const std::vector<engine::Color>& cells,
              const std::string& row_json = "{}") {
    if (!index_text.empty()) write_file(dir / (nid + ".idx"), index_text);
    Surface sheet = engine::create_surface({8 * static_cast<int>(cells.size()), 16}, true);
    for (std::size_t i = 0; i < cells.size(); ++i) engine::fill(sheet, cells[i], engine::Rect{8 * static_cast<int>(i), 0, 8, 16});
    engine::save_surface(sheet, dir / (nid + ".png"));
    Value row = value_from_json(nlohmann::ordered_json::parse(row_json));
    row.as_dict().entries.emplace_back(Value("nid"), Value(nid));
    record = Font::restore(row);
    record.set_full_path(dir / nid);
  }
};

}  // namespace qv::test
