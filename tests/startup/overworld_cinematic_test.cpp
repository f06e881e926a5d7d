// An overworld shown behind a level's cutscene, and the level's map and
// units brought back by a tilemap reload.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "events/event.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

using OverworldCinematicTest = test::WiredPrologue;

// The placed units serve as the baseline: the overworld must take every one of them off the map,
// and the reload must put each back on its own tile.
TEST_F(OverworldCinematicTest, ALevelEventShowsTheOverworldBehindItAndAReloadBringsTheLevelBack) {
  const std::string level_map = g.level()->tilemap->nid;
  // Positions are copied by value, because the command empties the units' own position fields.
  std::vector<std::pair<NID, Point>> placed;
  for (const auto& unit : g.get_all_units())
    if (unit->position) placed.emplace_back(unit->nid, *unit->position);
  ASSERT_FALSE(placed.empty());

  auto event = make("overworld_cinematic");
  event->update();
  ASSERT_TRUE(g.is_displaying_overworld());
  EXPECT_EQ(g.tilemap()->nid, "brisen_world");
  for (const auto& [nid, at] : placed) EXPECT_EQ(g.get_unit(nid)->position, std::nullopt) << nid;
  // The saved positions sit in a level variable keyed by the level map's nid, with one entry per
  // placed unit, so units without a position get none.
  EXPECT_EQ(g.level_vars.get("_prev_pos_" + level_map).as_dict().entries.size(), placed.size());

  // Back to processing, so that the update runs the newly queued command whatever state the
  // cutscene left the event in.
  event->state = EventRunState::processing;
  event->queue_command("change_tilemap;" + level_map + ";reload");
  event->update();
  EXPECT_FALSE(g.is_displaying_overworld());
  EXPECT_EQ(g.tilemap()->nid, level_map);
  for (const auto& [nid, at] : placed) EXPECT_EQ(g.get_unit(nid)->position, std::optional<Point>(at)) << nid;
}

TEST_F(OverworldCinematicTest, WithoutARunningLevelItLogsAndShowsNothing) {
  // A rebuilt game has no level started, which is the case the command must refuse.
  g.clear();
  g.build_new();
  test::LogCapture log;
  auto event = make("overworld_cinematic");
  event->update();
  EXPECT_FALSE(g.is_displaying_overworld());
  EXPECT_TRUE(log.contains("overworld_cinematic: no level is running behind the event"));
}

}  // namespace
}  // namespace qv
