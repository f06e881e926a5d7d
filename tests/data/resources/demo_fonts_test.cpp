#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/resources/font.h"
#include "harness/test_support.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Every font of the bundled demo has a readable manifest row and index, and
// its index places every glyph inside its sheet's grid of cells.
TEST(DemoFonts, EveryFontRowAndIndexParses) {
  const fs::path folder = test::source_dir() / "demo.qvproj" / "resources" / "fonts";
  ASSERT_TRUE(fs::exists(folder / "fonts.json"));
  const Value rows = value_from_json(load_json(folder / "fonts.json"));
  ASSERT_TRUE(rows.is_list());
  ASSERT_FALSE(rows.items().empty());
  for (const Value& row : rows.items()) {
    Font font = Font::restore(row);
    SCOPED_TRACE(font.nid);
    font.set_full_path(folder / font.nid);
    EXPECT_TRUE(fs::exists(font.image_path()));
    const FontIndex* index = font.font_index();
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->chartable.empty());
    for (const auto& [character, glyph] : index->chartable) {
      EXPECT_EQ(glyph.x % index->char_width, 0) << character;
      EXPECT_EQ(glyph.y % index->char_height, 0) << character;
      EXPECT_GE(glyph.char_width, 0) << character;
    }
    if (font.default_color) {
      EXPECT_TRUE(font.primary_color(*font.default_color).has_value());
    }
  }
}

}  // namespace
}  // namespace qv
