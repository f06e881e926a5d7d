#pragma once
// The demo's overworld as start-up wires it, for the overworld's screen and
// command tests: the Prologue wired, a hand-stepped clock, unit_speed 120,
// music and effects recorded, saves in a scratch folder, and the next
// level's loading screen without its worker.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/save_slots.h"
#include "engine/game/save_writer.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/overworld/screens/overworld_option_menus.h"
#include "engine/menus/choice_menu.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "harness/wired_prologue.h"

namespace qv::test {

using Names = std::vector<std::string>;

// The next level's loading screen without its song-loading worker.
class LoadingStandIn final : public State {
 public:
  using State::State;
};

// Keeps the songs faded in (with their fade) and the effects played.
class MusicRecorder final : public NullSoundController {
 public:
  SongPtr fade_in(std::string_view song, FadeInOptions options = {}) override {
    songs.emplace_back(std::string(song), options.fade_in);
    return nullptr;
  }
  SamplePtr play_sfx(std::string_view sound, SfxOptions = {}) override {
    effects.emplace_back(sound);
    return nullptr;
  }
  std::vector<std::pair<std::string, int>> songs;
  std::vector<std::string> effects;
};

class OverworldPlay : public WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    settings().set(setting::unit_speed, 120);
    auto recorder = std::make_unique<MusicRecorder>();
    music = recorder.get();
    saved_sound = replace_sound_thread(std::move(recorder));
    std::filesystem::create_directories("saves");
    g.state_registry().register_class<LoadingStandIn>("LoadingState");
    g.state().all_states().register_class<LoadingStandIn>("LoadingState");
  }
  void TearDown() override {
    wait_for_saves();
    replace_sound_thread(std::move(saved_sound));
    WiredPrologue::TearDown();
  }

  void frame(const std::string& button = {}, std::int64_t ms = 16) {
    EventFixture::frame(ms);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }
  bool run_until(const std::function<bool()>& done, int n = 600, std::int64_t ms = 16) {
    for (int i = 0; i < n && !done(); ++i) frame({}, ms);
    return done();
  }
  bool top_is(const std::string& name) {
    return g.state().current() == name && g.state().current_state()->started;
  }

  // A stored event of the trigger for level "1" that sets the game
  // variable `name` (and then runs `more`).
  static void add_event(const std::string& name, const std::string& trigger, const std::string& more = {}) {
    EventPrefab prefab(name);
    prefab.level_nid = "1";
    prefab.trigger = trigger;
    prefab.set_source("game_var;" + name + ";1" + (more.empty() ? "" : "\n" + more));
    db().events.append(std::move(prefab));
  }

  // The demo's overworld on the stack, leading to `next_level`. The demo's
  // start event of level "1" (narration and the roads revealed) runs only
  // when asked for.
  OverworldScene& show_overworld(std::optional<std::string> next_level = "1", bool with_start_event = false) {
    if (!with_start_event)
      if (EventPrefab* start = db().events.get_from_nid("1 Road to the Hills")) start->condition = "False";
    g.game_vars.set("_next_overworld_nid", Value("brisen"));
    if (next_level) g.game_vars.set("_next_level_nid", Value(*next_level));
    g.load_states({"overworld"});
    frame();
    EXPECT_TRUE(g.is_displaying_overworld());
    return *g.overworld_controller->scene();
  }
  OverworldManager& manager() { return g.overworld_controller->scene()->manager(); }
  OverworldEntityObject& party() { return *manager().selected_entity(); }
  void reveal_everything() {
    for (const OverworldNodeObject& node : manager().nodes()) manager().enable_node(node.nid());
    for (const RoadObject& road : manager().roads()) manager().enable_road(road.nid);
  }
  // The cursor onto the node and SELECT.
  void choose(const std::string& node_nid) {
    OverworldCursor& cursor = g.overworld_controller->scene()->cursor();
    cursor.set_pos(manager().node(node_nid)->position());
    frame("SELECT");
  }
  // Frames of `ms` until the party stands still on a node (or n frames);
  // the engine times at which it first stood on each of `points`.
  std::vector<std::int64_t> arrivals(const std::vector<Vec2>& points, int n = 2000, std::int64_t ms = 4) {
    std::vector<std::int64_t> seen(points.size(), -1);
    for (int i = 0; i < n; ++i) {
      frame({}, ms);
      const std::optional<Vec2> at = party().display_position();
      for (std::size_t p = 0; p < points.size(); ++p)
        if (seen[p] < 0 && at && *at == points[p]) seen[p] = clock->now_ms();
      if (seen.back() >= 0) break;
    }
    return seen;
  }

  OverworldOptionMenu& menu() {
    auto* menu = dynamic_cast<OverworldOptionMenu*>(g.state().current_state());
    if (!menu) throw std::runtime_error("no overworld menu on top: " + g.state().current().value_or("none"));
    return *menu;
  }
  Names row_names() {
    Names names;
    for (const OverworldOptionMenu::Row& row : menu().rows()) names.push_back(row.name);
    return names;
  }
  // SELECT on the row of that text.
  void select_row(const std::string& name) {
    const Names names = row_names();
    const auto found = std::find(names.begin(), names.end(), name);
    ASSERT_NE(found, names.end()) << name;
    menu().menu()->move_to(static_cast<int>(found - names.begin()));
    frame("SELECT");
  }
  // The party standing on the node, its menu open.
  void open_party_menu_on(const std::string& node_nid) {
    manager().enable_node(node_nid);
    manager().move_party_to_node(party().nid, node_nid);
    choose(node_nid);
    ASSERT_EQ(g.state().current(), "overworld_party_option_menu");
    frame();
  }

  ScenarioFolder folder;
  MusicRecorder* music = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  Surface surface = engine::create_surface({240, 160});
};

}  // namespace qv::test
