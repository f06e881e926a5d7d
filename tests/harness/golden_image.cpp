/*
 * Compares a drawn surface with a stored PNG and turns the outcome into a test assertion. The
 * environment flag is looked at first: when set, the surface becomes the stored picture and
 * nothing is compared. Otherwise sizes are checked, then pixels, and the text describing the
 * mismatch decides the result: empty means equal.
 */
#include "harness/golden_image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/surface_ops.h"
#include "harness/test_support.h"

#ifndef QV_GOLDEN_OUTPUT_DIR
#define QV_GOLDEN_OUTPUT_DIR "golden"
#endif

namespace qv::test {

namespace {

namespace fs = std::filesystem;
using engine::Color;

// The comparison and the difference map share this test, so at equal sizes the red pixels are
// exactly the counted ones.
bool same_pixel(Color a, Color b) { return a == b || (a.a == 0 && b.a == 0); }

// Only the exact value "1" counts; unset, empty or "true" leaves comparing on.
bool updating() {
  const char* flag = std::getenv("UPDATE_GOLDEN");
  return flag && std::string(flag) == "1";
}

std::string text(Color c) { return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

// Differing pixels red; elsewhere the golden picture dimmed to a quarter.
Surface difference_map(const Surface& actual, const Surface& golden) {
  // Takes the larger of each dimension: a 10x20 picture against a 12x16 golden one gives a 12x20
  // map, red wherever only one of them reaches.
  const int w = std::max(actual.get_width(), golden.get_width());
  const int h = std::max(actual.get_height(), golden.get_height());
  Surface diff = engine::create_surface({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = x < actual.get_width() && y < actual.get_height() && x < golden.get_width() &&
                          y < golden.get_height();
      const Color want = golden.get_at(x, y);
      if (!inside || !same_pixel(actual.get_at(x, y), want)) {
        diff.set_at(x, y, {255, 0, 0, 255});
      } else {
        // Alpha is applied before dimming because the map is opaque: 200 at alpha 128 gives 25600
        // / 255 = 100, then 25. A fully transparent pixel turns black.
        const auto dim = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * want.a / 255 / 4); };
        diff.set_at(x, y, {dim(want.r), dim(want.g), dim(want.b), 255});
      }
    }
  return diff;
}

}  // namespace

::testing::AssertionResult matches_golden(const Surface& picture, std::string_view name) {
  const fs::path golden_file = source_dir() / "tests" / "golden" / (std::string(name) + ".png");
  if (updating()) {
    fs::create_directories(golden_file.parent_path());
    engine::save_surface(picture, golden_file);
    return ::testing::AssertionSuccess() << "rewrote " << golden_file.string();
  }

  const fs::path out_dir = QV_GOLDEN_OUTPUT_DIR;
  const fs::path actual_file = out_dir / (std::string(name) + "_actual.png");
  const fs::path diff_file = out_dir / (std::string(name) + "_diff.png");
  const auto write_outputs = [&](const Surface* golden) {
    fs::create_directories(out_dir);
    engine::save_surface(picture, actual_file);
    if (golden) engine::save_surface(difference_map(picture, *golden), diff_file);
  };

  // A missing golden picture is a failure, not a first recording; with nothing to compare against,
  // only the actual picture is written.
  if (!fs::exists(golden_file)) {
    write_outputs(nullptr);
    return ::testing::AssertionFailure() << "no golden picture " << golden_file.string()
                                         << " (run with UPDATE_GOLDEN=1 to write it); the picture is in "
                                         << actual_file.string();
  }
  const Surface golden = engine::image_load(golden_file);
  std::string mismatch;
  // Pixels are compared only at equal sizes, which keeps x and y within both pictures.
  if (picture.get_size() != golden.get_size()) {
    mismatch = fmt::format("size {}x{}, golden {}x{}", picture.get_width(), picture.get_height(),
                           golden.get_width(), golden.get_height());
  } else {
    int differing = 0;
    for (int y = 0; y < golden.get_height(); ++y)
      for (int x = 0; x < golden.get_width(); ++x) {
        const Color got = picture.get_at(x, y);
        const Color want = golden.get_at(x, y);
        if (same_pixel(got, want)) continue;
        // The count is 0 only at the first difference, scanning rows from the top, so later ones
        // just raise the total.
        if (differing++ == 0) mismatch = fmt::format("pixel ({}, {}) is {}, golden {}", x, y, text(got), text(want));
      }
    if (differing > 1) mismatch += fmt::format("; {} pixels differ", differing);
  }
  if (mismatch.empty()) return ::testing::AssertionSuccess();
  write_outputs(&golden);
  return ::testing::AssertionFailure() << "picture differs from " << golden_file.string() << ": " << mismatch
                                       << "; see " << actual_file.string() << " and " << diff_file.string();
}

}  // namespace qv::test
