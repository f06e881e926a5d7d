// The demo's events that reshape the ground, as start-up wires them: the
// Prologue's seized throne shows Vesk's keep and comes back to the chapter
// map with everyone in place, and Chapter 1's second turn floods the
// bridge in the rain and drops the new objective onto the screen.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

using Places = std::map<std::string, Point>;

class MapChangeEventsTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    g.load_states({"free"});
    frame();
  }
  void frame(const std::string& button = {}) {
    EventFixture::frame(16);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }
  Places units_on_map() {
    Places places;
    for (const auto& u : g.get_all_units())
      if (u->position) places[u->nid] = *u->position;
    return places;
  }
  Places regions_on_level() {
    Places places;
    for (const auto& r : g.level()->regions)
      if (r->position) places[r->nid] = *r->position;
    return places;
  }
  Event* running() { return events().all_events().empty() ? nullptr : events().all_events().front().get(); }

  Surface surface = engine::create_surface({240, 160});
};

TEST_F(MapChangeEventsTest, TheSeizedThroneShowsTheKeepAndComesBackWithEveryoneInPlace) {
  const Places units = units_on_map(), regions = regions_on_level();
  auto throne = g.get_region("Throne");
  ASSERT_TRUE(throne);
  test::LogCapture log;
  ASSERT_TRUE(events().trigger(
      EventTrigger{.nid = "Seize", .unit1 = g.get_unit("Alden"), .position = throne->position, .region = throne}));
  for (int i = 0; i < 50 && g.tilemap()->nid != "keep_interior"; ++i) frame();
  ASSERT_EQ(g.tilemap()->nid, "keep_interior");
  EXPECT_TRUE(units_on_map().empty());
  EXPECT_TRUE(regions_on_level().empty());
  // The win that follows the return takes the level away within the same
  // update, so the board is read as the win is reached.
  const EventCommandImplementation win = *get_catalog().get("win_game");
  std::string map_at_win;
  Places units_at_win, regions_at_win;
  get_catalog().add("win_game", [&](Event& event, const CommandArguments& args, const FlagSet& flags) {
    map_at_win = g.tilemap()->nid;
    units_at_win = units_on_map();
    regions_at_win = regions_on_level();
    win(event, args, flags);
  });
  // Alden's line holds the keep on screen until it is read.
  for (int i = 0; i < 400 && map_at_win.empty(); ++i) frame(i % 10 == 9 ? "SELECT" : "");
  EXPECT_EQ(map_at_win, "chapter_1");
  EXPECT_EQ(units_at_win, units);
  EXPECT_EQ(regions_at_win, regions);
  EXPECT_FALSE(log.contains("Couldn't find tilemap"));
}

TEST_F(MapChangeEventsTest, ChapterOnesSecondTurnFloodsTheBridgeInTheRain) {
  g.clear();
  g.build_new();
  g.start_level("1");
  g.load_states({"free"});
  frame();
  LayerObject* bridge = g.tilemap()->get_layer_object("flooded_bridge");
  ASSERT_TRUE(bridge);
  ASSERT_FALSE(bridge->visible);
  g.turncount = 1;
  EXPECT_FALSE(events().should_trigger(EventTrigger{.nid = "turn_change"}));
  g.turncount = 2;
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "turn_change"}));
  frame();
  bool dropped = false;
  for (int i = 0; i < 1000 && g.state().current() == "event"; ++i) {
    if (Event* event = running())
      if (const auto box = event->foreground_overlay_ui->get_child("_objective_display_simple"))
        dropped = dropped || box->enabled();
    frame(i % 10 == 9 ? "SELECT" : "");
  }
  EXPECT_EQ(g.state().current(), "free");
  EXPECT_TRUE(dropped) << "the new objective was shown";
  EXPECT_TRUE(bridge->visible);
  EXPECT_EQ(g.tilemap()->get_terrain({12, 7}), "Flooded Bridge");
  EXPECT_EQ(db().terrain.get("Flooded Bridge")->name, "Flooded Bridge") << "the tile says what it is";
  ASSERT_EQ(g.tilemap()->weather.items().size(), 1u);
  EXPECT_NE(g.tilemap()->weather.repr().find("rain"), std::string::npos);
  // Both texts change, and the simple one counts the turns.
  EXPECT_EQ(g.level()->objective.win, "Hold the bridge until turn 5");
  EXPECT_EQ(text_evaluate(g.level()->objective.simple), "Hold the bridge: 2/5");

  // Held until turn 5, the chapter is won.
  for (const int turn : {3, 4}) {
    g.turncount = turn;
    EXPECT_FALSE(events().should_trigger(EventTrigger{.nid = "turn_change"})) << turn;
  }
  g.turncount = 5;
  EXPECT_EQ(text_evaluate(g.level()->objective.simple), "Hold the bridge: 5/5");
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "turn_change"}));
  frame();
  bool won = false;
  for (int i = 0; i < 2000 && !won; ++i) {
    won = g.level_vars.get("_win_game").truthy() || g.state().current() == "title_save";
    frame(i % 10 == 9 ? "SELECT" : "");
  }
  EXPECT_TRUE(won) << g.state().current().value_or("none");
}

// Chapter 1 after its second turn's event: the bridge under water and the
// rain a second after it began to fall, on a fresh screen.
TEST_F(MapChangeEventsTest, TheFloodedBridgeInTheRainGolden) {
  seed_cosmetic_random(80);
  g.clear();
  g.build_new();
  g.start_level("1");
  g.load_states({"free"});
  frame();
  g.turncount = 2;
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "turn_change"}));
  frame();
  ASSERT_EQ(g.state().current(), "event");
  for (int i = 0; i < 1000 && g.state().current() == "event"; ++i) frame(i % 10 == 9 ? "SELECT" : "");
  ASSERT_EQ(g.state().current(), "free");
  ASSERT_TRUE(g.tilemap()->get_layer_object("flooded_bridge")->visible);
  for (int i = 0; i < 60; ++i) frame();
  surface = engine::create_surface({240, 160});
  frame();
  EXPECT_GOLDEN(surface, "chapter_1_flooded_bridge_rain");
}

}  // namespace
}  // namespace qv
