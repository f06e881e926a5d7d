// The game model's cues reach the presentation: screen cues join the state
// stack's queue in the update that queued them, sound cues play through
// the game's sound service, and without a player the queue is dropped.

#include "engine/map/cue_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/cues.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"
#include "harness/platform_fixture.h"
#include "harness/recording_sound.h"

namespace qv::test {
namespace {

// Runs a started game against a recording sound service, so a test can queue cues on the game and
// read what was played.
class CuePlayerTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    auto owned = std::make_unique<RecordingSound>();
    sound = owned.get();
    // The recorder goes in before the game starts, so sounds played from then on reach it and not
    // the previous service.
    previous_ = replace_sound_thread(std::move(owned));
    game().start_game();
  }
  void TearDown() override {
    game().clear();
    // Putting the previous service back hands out the recorder, which is destroyed here because
    // the result is not kept; `sound` must not be used after this.
    replace_sound_thread(std::move(previous_));
    PlatformFixture::TearDown();
  }
  // One update of the game's state stack.
  static void update_stack() { game().state().update("", engine::create_surface({240, 160})); }

  // Not owned: the installed sound service holds the object.
  RecordingSound* sound = nullptr;

 private:
  std::unique_ptr<SoundController> previous_;
};

TEST_F(CuePlayerTest, ScreenCuesApplyInTheUpdateThatQueuedThemInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> stack;
    std::vector<Cue> cues;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"push", {"free"}, {cue::PushScreen{"menu"}}, {"free", "menu"}},
      {"pop then push", {"free", "menu"}, {cue::PopScreen{}, cue::PushScreen{"move"}}, {"free", "move"}},
      {"clear then two pushes",
       {"free", "menu"},
       {cue::ClearScreens{}, cue::PushScreen{"free"}, cue::PushScreen{"wait"}},
       {"free", "wait"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game().state().clear();
    for (const std::string& name : c.stack) game().state().change(name);
    // State changes are only queued until this call, so the starting stack has to be settled
    // before the cues are pushed. Otherwise the two sets of changes would mix.
    game().state().process_temp_state();
    for (const Cue& queued : c.cues) game().cues.push(queued);
    update_stack();
    EXPECT_EQ(game().state().state_names(), c.expected);
    EXPECT_TRUE(game().cues.empty());
  }
}

TEST_F(CuePlayerTest, SoundCuesPlayThroughTheGamesSoundServiceOldestFirst) {
  game().cues.play_sfx("Death");
  game().cues.stop_sfx("Map_Step_Infantry1");
  game().cues.play_sfx("Surprise");
  EXPECT_TRUE(sound->played.empty()) << "a cue waits for the presentation";
  game().play_cues();
  // The stop cue between the two plays leaves no entry in `played`, and the plays keep their order
  // around it.
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Death", "Surprise"}));
  EXPECT_TRUE(game().cues.empty());
}

TEST_F(CuePlayerTest, ACueQueuedWhilePlayingPlaysInTheSamePass) {
  CueQueue cues;
  cues.play_sfx("first");
  std::vector<std::string> seen;
  // The drain runs until the queue is empty, not for the number of cues it held at the start, so a
  // callback may push more. One that pushed on every call would never finish.
  cues.drain([&](const Cue& played) {
    const std::string nid = std::get<cue::PlaySfx>(played).nid;
    seen.push_back(nid);
    if (nid == "first") cues.play_sfx("second");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(cues.empty());
}

TEST_F(CuePlayerTest, WithoutAPlayerTheCuesAreDroppedUnplayed) {
  model_seams().cue_player = nullptr;
  game().cues.play_sfx("Death");
  game().cues.push_screen("menu");
  game().play_cues();
  EXPECT_TRUE(game().cues.empty());
  EXPECT_TRUE(sound->played.empty());
  // Applies pending state changes first, so a "menu" that had been queued on the stack would show
  // up in the names below.
  game().state().process_temp_state();
  const std::vector<std::string> names = game().state().state_names();
  // Counts only "menu", because starting the game may have put other states on the stack.
  EXPECT_EQ(std::count(names.begin(), names.end(), "menu"), 0);
}

}  // namespace
}  // namespace qv::test
