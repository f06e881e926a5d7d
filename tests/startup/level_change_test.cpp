// Going on from one level to the next as a player does: the won Prologue,
// its save skipped, Chapter 1's loading screen and turn change, then its
// free cursor, with the units kept from the Prologue drawn on the new map.

#include <gtest/gtest.h>

#include <chrono>

#include <string>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/save_writer.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

class LevelChangeTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    // A mixer that loads at once, so the loading screen's wait is the
    // engine's own 1000 ms.
    sound = rig.controller.get();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    // Straight on to Chapter 1 rather than the demo's overworld, and on to
    // its free cursor without its opening's preparation.
    db().constants.get("overworld")->set_value(Value(false));
    db().events.remove_key("1 Opening");
    g.load_states({"free"});
  }
  void TearDown() override {
    wait_for_saves();
    WiredPrologue::TearDown();
    replace_sound_thread(std::move(saved_sound));
  }
  void frame() {
    EventFixture::frame(16);
    rig.now += 16;
    sound->update(rig.mixer->take_events());
    StateMachine::UpdateResult result = g.state().update({}, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }

  test::SoundRig rig;
  DefaultSoundController* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  Surface surface = engine::create_surface({240, 160});
};

TEST_F(LevelChangeTest, AWonPrologueLeadsThroughTheLoadingScreenToChapterOnesFreeCursor) {
  events()._add_event_from_script("Won", "skip_save;true\nwin_game", generic_trigger());
  bool loading_seen = false;
  bool free = false;
  // The loading screen waits for its worker thread, which a busy machine may
  // hold up for longer than 2000 instant frames take: keep stepping until
  // it is through or ten seconds have passed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int i = 0; !free && (i < 2000 || std::chrono::steady_clock::now() < deadline); ++i) {
    frame();
    loading_seen |= g.state().current() == "start_level_asset_loading";
    free = g.level_nid() == "1" && g.state().current() == "free";
  }
  EXPECT_TRUE(loading_seen);
  ASSERT_TRUE(free) << "level " << g.level_nid().value_or("none") << ", top " << g.state().current().value_or("none");
  for (int i = 0; i < 30; ++i) frame();

  // Alden came from the Prologue; his sprite is the one the new level's
  // cache holds, not the one the Prologue's cache held.
  const auto alden = g.get_unit("Alden");
  ASSERT_TRUE(alden && alden->position);
  const auto& sprite = dynamic_cast<MapUnitSprite&>(alden->sprite());
  ASSERT_NE(sprite.map_sprite, nullptr);
  EXPECT_EQ(sprite.map_sprite, load_map_sprite(*alden, alden->team));
}

}  // namespace
}  // namespace qv
