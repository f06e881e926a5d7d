// The screen gallery: every screen of gallery_screens() reached from the
// demo and drawn headless, then read by the layout check. With
// QV_GALLERY_DIR set (scripts/gallery.sh sets it) each screen is written
// there as <family>/<name>.png and <name>@3x.png, and each family as one
// contact sheet, <family>.png. A screen of known_layout_failures() reports
// its faults without failing.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/graphics/graphics_seams.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/platform_seams.h"
#include "engine/platform/surface_ops.h"
#include "gallery/gallery_rig.h"
#include "gallery/gallery_screens.h"
#include "gallery/known_layout_failures.h"
#include "harness/layout_check.h"

namespace qv::gallery {

// Test names print the screen's name, not the row's bytes.
void PrintTo(const GalleryScreen& screen, std::ostream* out) { *out << screen.family << "/" << screen.name; }

namespace {

namespace fs = std::filesystem;

constexpr int SHEET_COLUMNS = 4;
constexpr int CAPTION_HEIGHT = 14;
constexpr int SCALE = 3;

std::optional<fs::path> output_dir() {
  const char* dir = std::getenv("QV_GALLERY_DIR");
  if (!dir || !*dir) return std::nullopt;
  return fs::path(dir);
}

// Keeps the captioned pictures of each family, in table order, and writes
// one contact sheet per family once every screen has been drawn.
class ContactSheets final : public testing::Environment {
 public:
  void add(const std::string& family, Surface tile) { tiles_[family].push_back(std::move(tile)); }

  void TearDown() override {
    const std::optional<fs::path> dir = output_dir();
    if (!dir) return;
    for (const auto& [family, tiles] : tiles_) {
      const engine::Size tile = tiles.front().get_size();
      const int columns = std::min<int>(SHEET_COLUMNS, static_cast<int>(tiles.size()));
      const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
      Surface sheet = engine::create_surface({columns * tile.w, rows * tile.h});
      engine::fill(sheet, {40, 40, 48, 255});
      for (std::size_t i = 0; i < tiles.size(); ++i)
        engine::blit(sheet, tiles[i],
                     {static_cast<int>(i % columns) * tile.w, static_cast<int>(i / columns) * tile.h});
      engine::save_surface(sheet, *dir / (family + ".png"));
    }
  }

 private:
  std::map<std::string, std::vector<Surface>> tiles_;
};

// GoogleTest owns the environment.
ContactSheets* const contact_sheets =
    static_cast<ContactSheets*>(testing::AddGlobalTestEnvironment(new ContactSheets));

const KnownLayoutFailure* known_failure(std::string_view screen) {
  for (const KnownLayoutFailure& known : known_layout_failures())
    if (known.screen == screen) return &known;
  return nullptr;
}

class ScreenGallery : public GalleryRig, public testing::WithParamInterface<GalleryScreen> {
 protected:
  void save(const GalleryScreen& screen, const Surface& shot) {
    const std::optional<fs::path> dir = output_dir();
    if (!dir) return;
    const std::string family(screen.family);
    const std::string name(screen.name);
    fs::create_directories(*dir / family);
    engine::save_surface(shot, *dir / family / (name + ".png"));
    engine::save_surface(engine::transform_scale(shot, {shot.get_width() * SCALE, shot.get_height() * SCALE}),
                         *dir / family / (name + "@3x.png"));
    // The caption is drawn with the recorder off: it is not the screen's.
    Surface tile = engine::create_surface({shot.get_width() + 2, shot.get_height() + CAPTION_HEIGHT + 2});
    engine::fill(tile, {40, 40, 48, 255});
    engine::blit(tile, shot, {1, 1});
    render_text(tile, {"text"}, {name}, {"white"}, {4, shot.get_height() + 1});
    contact_sheets->add(family, std::move(tile));
  }
};

std::string findings_text(const std::vector<test::LayoutFinding>& findings) {
  std::string text;
  for (const test::LayoutFinding& finding : findings)
    text += "  " + std::string(test::fault_name(finding.fault)) + ": " + finding.message + "\n";
  return text;
}

TEST_P(ScreenGallery, DrawsAndPassesTheLayoutCheck) {
  const GalleryScreen& screen = GetParam();
  ASSERT_NO_THROW(screen.reach(*this)) << screen.name;
  frame();
  const std::vector<TextRun> runs = recording();
  graphics_seams().text_layout_recorder = nullptr;
  engine::platform_seams().blit_observer = nullptr;
  const Surface shot = engine::copy_surface(picture ? picture : surface);
  save(screen, shot);

  test::LayoutCheckOptions options;
  options.figures_labelled = screen.figures_labelled;
  for (const std::string& key : db().translations.keys()) options.translation_keys.insert(key);
  const std::vector<test::LayoutFinding> findings = test::check_layout(runs, options);
  // QV_GALLERY_RUNS=1 lists what the check read, to see why it passes a
  // screen that looks wrong.
  if (const char* list = std::getenv("QV_GALLERY_RUNS"); list && *list == '1')
    for (const TextRun& run : test::shown_runs(runs))
      std::printf("[runs] %s%s \"%s\" (%d, %d, %dx%d) on %s%s\n", run.picture ? "picture " : "",
                  run.from_picture ? "carried" : "drawn", run.text.c_str(), run.rect.x, run.rect.y, run.rect.w,
                  run.rect.h, run.on_screen ? "screen" : fmt::format("{}x{}", run.canvas_size.w, run.canvas_size.h).c_str(),
                  run.boxed ? (" in box " + run.box_name).c_str() : "");
  const KnownLayoutFailure* known = known_failure(screen.name);
  std::vector<test::LayoutFinding> unexpected;
  for (const test::LayoutFinding& finding : findings)
    if (!known || std::find(known->faults.begin(), known->faults.end(), finding.fault) == known->faults.end())
      unexpected.push_back(finding);
  if (known && findings.empty())
    std::printf("[gallery] %s passes the layout check now: remove its row of known_layout_failures\n",
                std::string(screen.name).c_str());
  else if (known && unexpected.size() < findings.size())
    std::printf("[gallery] %s fails as known (%s):\n%s", std::string(screen.name).c_str(),
                std::string(known->fails).c_str(), findings_text(findings).c_str());
  EXPECT_TRUE(unexpected.empty()) << screen.name << " fails the layout check:\n" << findings_text(unexpected);
}

INSTANTIATE_TEST_SUITE_P(Demo, ScreenGallery, testing::ValuesIn(gallery_screens()),
                         [](const testing::TestParamInfo<GalleryScreen>& info) {
                           return std::string(info.param.name);
                         });

// Every screen is one row: names are unique, so pictures do not overwrite
// each other.
TEST(ScreenGalleryTable, NamesAreUniqueAndEveryKnownFailureNamesAScreen) {
  std::vector<std::string_view> names;
  for (const GalleryScreen& screen : gallery_screens()) names.push_back(screen.name);
  std::vector<std::string_view> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const KnownLayoutFailure& known : known_layout_failures())
    EXPECT_NE(std::find(names.begin(), names.end(), known.screen), names.end()) << known.screen;
}

}  // namespace
}  // namespace qv::gallery
