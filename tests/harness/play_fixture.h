#pragma once
// A test play of the demo: a scenario folder linked to it, the singletons
// reset, the frame's events fed through a watcher of the state stack (a
// LevelOpeningSource), and the sound controller replaced by one over the
// fake mixer so a test reads the effects played. Buttons are queued frame
// by frame before play() runs the frame loop; the watcher notes `stacks`
// and `first_free_stack`.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/logger.h"
#include "engine/platform/raw_event.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/platform_fixture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "startup/startup.h"

namespace qv::test {

template <typename Watcher>
class PlayTest : public PlatformFixture {
 protected:
  // The effects the test listens for.
  explicit PlayTest(std::vector<std::string> sfx) : sfx_(std::move(sfx)) {}

  void SetUp() override {
    folder = std::make_unique<ScenarioFolder>();
    reset_singletons();
    PlatformFixture::SetUp();
    watcher = std::make_shared<Watcher>(events);
    engine::set_event_source(watcher);
    for (const std::string& sfx : sfx_) rig.resources->add_sfx(sfx);
    saved_sound = replace_sound_thread(std::move(rig.controller));
  }
  void TearDown() override {
    shutdown_logging();
    replace_sound_thread(std::move(saved_sound));
    reset_singletons();
    folder.reset();
    PlatformFixture::TearDown();
  }

  // A press and release of a button, then `frames` quiet frames.
  void press(SDL_Keycode key, int frames = 2) {
    events->queue_frame({engine::RawEvent::key_down(key)});
    events->queue_frame({engine::RawEvent::key_up(key)});
    wait(frames);
  }
  void wait(int frames) {
    for (int k = 0; k < frames; ++k) events->queue_frame({});
  }

  using Stack = std::vector<std::string>;

  // Plays the queued frames, then quits, through the real start-up; the
  // level must have opened.
  void play() {
    events->queue_frame({engine::RawEvent::quit()});
    testing::internal::CaptureStdout();
    const int status = startup::test_play_start();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    ASSERT_TRUE(watcher->level_opened);
  }
  // The stacks the watcher noted from the free cursor's first on.
  std::vector<Stack> played() const {
    return {watcher->stacks.begin() + static_cast<std::ptrdiff_t>(watcher->first_free_stack), watcher->stacks.end()};
  }

  std::vector<std::string> plays() const {
    std::vector<std::string> names;
    for (const auto& play : rig.mixer->plays) names.push_back(play.sample);
    return names;
  }

  std::unique_ptr<ScenarioFolder> folder;
  std::shared_ptr<Watcher> watcher;
  SoundRig rig;
  std::unique_ptr<SoundController> saved_sound;

 private:
  std::vector<std::string> sfx_;
};

}  // namespace qv::test
