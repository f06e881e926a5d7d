// The controller finds songs and effects in the loaded project's catalogs,
// here the demo's, and plays them through the real mixer under SDL's dummy
// audio driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "data/resources/resources.h"
#include "engine/sound/default_sound_controller.h"
#include "engine/sound/project_sound_resources.h"
#include "engine/sound/sdl_mixer.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Loads the demo's music and sfx catalogs into the process-wide resources and runs a
// DefaultSoundController on a real SdlMixer over them. The controller reads time through the
// lambda over `now`, so a fade moves on when the test adds to `now` and calls update(), not with
// the wall clock. Both the resources and SDL's event subsystem outlive a single test, so TearDown
// has to undo them.
class ProjectSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const fs::path demo = test::source_dir() / "demo.qvproj";
    // A skip here leaves `sound` null, and GoogleTest still runs TearDown, which copes because
    // reset() on a null pointer does nothing.
    if (!fs::exists(demo / "resources" / "music" / "music.json")) GTEST_SKIP() << "no demo music";
    resources().music.load(demo / "resources" / "music", read_rows(demo / "resources" / "music" / "music.json"));
    resources().sfx.load(demo / "resources" / "sfx", read_rows(demo / "resources" / "sfx" / "sfx.json"));
    sound = std::make_unique<DefaultSoundController>(std::make_unique<SdlMixer>(engine::MixerParams{}),
                                                     project_sound_resources(), [this] { return now; });
    sound->set_music_volume(0.3);
    sound->set_sfx_volume(0.3);
  }
  void TearDown() override {
    // The controller owns the mixer and was built on the project's resources, so it goes before
    // both the resources and SDL's events.
    sound.reset();
    reset_resources();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static Value read_rows(const fs::path& path);

  std::int64_t now = 0;
  std::unique_ptr<DefaultSoundController> sound;
};

Value ProjectSoundsTest::read_rows(const fs::path& path) { return value_from_json(load_json(path)); }

TEST_F(ProjectSoundsTest, DemoSongsAndMenuEffectsPlay) {
  test::LogCapture log;
  SongPtr theme = sound->fade_in("Main Theme");
  ASSERT_TRUE(theme);
  EXPECT_TRUE(theme->intro);
  now += 500;
  sound->update({});
  EXPECT_TRUE(sound->is_playing());
  SongPtr phase = sound->battle_fade_in("Player Phase");
  ASSERT_TRUE(phase);
  for (const char* effect : {"Select 5", "Select 4", "Error", "Map_Step_Infantry1"})
    EXPECT_TRUE(sound->play_sfx(effect)) << effect;
  // The capture opened before the first fade-in, so a warning from any lookup or load above fails
  // the test.
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace qv
