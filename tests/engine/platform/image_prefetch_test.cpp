#include "engine/platform/image_prefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/surface_ops.h"
#include "harness/test_support.h"

namespace qv::engine {
namespace {

namespace fs = std::filesystem;

// A file's picture, or the text of the error reading it.
struct Outcome {
  bool per_pixel_alpha = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::string error;

  bool operator==(const Outcome&) const = default;
};

Outcome load(const fs::path& file, bool convert_alpha) {
  Outcome outcome;
  try {
    const Surface picture = image_load(file, false, convert_alpha);
    outcome.per_pixel_alpha = picture.has_per_pixel_alpha();
    outcome.width = picture.get_width();
    outcome.height = picture.get_height();
    for (int y = 0; y < picture.get_height(); ++y)
      outcome.pixels.insert(outcome.pixels.end(), picture.row(y), picture.row(y) + picture.get_width());
  } catch (const PlatformError& error) {
    outcome.error = error.what();
  }
  return outcome;
}

// Pictures decoded ahead are what image_load gives without them, and a file
// that cannot be read fails with the same message, whether or not the
// worker had reached it.
TEST(ImagePrefetch, PicturesDecodedAheadAreThoseOfTheirFilesAndFaultsReadAsBefore) {
  test::ScratchDir scratch;
  Surface translucent(7, 3, true);
  translucent.set_at(1, 1, {200, 10, 30, 128});
  translucent.set_at(6, 2, {1, 2, 3, 255});
  Surface opaque(5, 4, false);
  opaque.set_at(4, 3, {90, 80, 70, 255});
  save_surface(translucent, scratch / "translucent.png");
  save_surface(opaque, scratch / "opaque.png");
  test::write_file(scratch / "broken.png", "not a picture");
  const std::vector<fs::path> files = {scratch / "translucent.png", scratch / "opaque.png", scratch / "broken.png",
                                       scratch / "missing.png"};

  for (const bool convert_alpha : {false, true}) {
    std::vector<Outcome> before;
    for (const fs::path& file : files) before.push_back(load(file, convert_alpha));
    ASSERT_TRUE(before[0].error.empty() && before[1].error.empty());
    ASSERT_FALSE(before[2].error.empty() || before[3].error.empty());

    prefetch_images(files);
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(load(files[i], convert_alpha), before[i]) << files[i];
    // Each picture is handed out once; the next reading decodes the file.
    for (const fs::path& file : files) EXPECT_FALSE(take_prefetched_image(file).has_value()) << file;
    drop_prefetched_images();
  }
}

}  // namespace
}  // namespace qv::engine
