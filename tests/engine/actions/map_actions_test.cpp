// Tilemap layers, the background tilemap, weather and animations on tiles
// and on units, changed through actions and undone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/map_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/game_board.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/movement/movement_fixture.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/weather_entries.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Tests pick one of two settings, the demo chapter or a small map from make_level, and must do so
// before using the accessors below, which read the current tilemap.
class MapActionsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
  }

  // The demo's chapter 1, whose hidden layer "flooded_bridge" floods the
  // bridge tile (12, 7) with swamp.
  void start_chapter_1() {
    // Set before loading, so that images asked for from then on go through this loader.
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    g.start_level("1");
    // A fatal assertion returns from this helper only, and needs it to return void. The calling
    // test carries on.
    ASSERT_NE(flood(), nullptr);
  }
  // Looked up afresh on each call, and null if the tilemap has no such layer.
  LayerObject* flood() { return g.tilemap()->get_layer_object("flooded_bridge"); }
  // Reads the board's movement grid and not the tilemap, so it shows whether a layer change
  // reached pathfinding.
  int infantry_cost(Point pos) { return board().get_movement_grid("Infantry").get(pos).cost; }

  // A reference to the live list, so sizes and entries read through it reflect the latest action.
  std::vector<Value>& weather() { return g.tilemap()->weather.items(); }
  // The upper list is separate from the ordinary one, and actions on one must leave the other
  // alone.
  std::vector<Value>& anims(bool upper = false) {
    return (upper ? g.tilemap()->high_animations : g.tilemap()->animations).items();
  }
};

TEST_F(MapActionsTest, FloodedBridgeFadesInRewindsAtOnceAndReplaysWithoutAFade) {
  start_chapter_1();
  // Placed before the layer appears, so the status below comes from the layer change and not from
  // stepping onto the tile.
  auto unit = add_unit("Wader", "player", Point{12, 7});
  ASSERT_FALSE(flood()->visible);
  ASSERT_EQ(infantry_cost({12, 7}), 1);
  ASSERT_FALSE(unit->get_skill("Soaked"));

  auto show = std::make_shared<ShowLayer>("flooded_bridge", "fade");
  action::apply(show);
  EXPECT_TRUE(flood()->visible);
  EXPECT_EQ(flood()->state, LayerFade::FADE_IN);
  EXPECT_TRUE(unit->get_skill("Soaked")) << "the unit on the flooded tile takes the flood's status";
  EXPECT_EQ(infantry_cost({12, 7}), 2);
  EXPECT_EQ(board().get_unit(Point{12, 7}), unit.get());
  // The status gained along the way makes no entry of its own, so one undo step covers the layer
  // and its effects.
  EXPECT_EQ(logged(), std::vector<std::string>{"ShowLayer"});

  show->reverse(game());
  EXPECT_FALSE(flood()->visible);
  // Checked apart from visible, because a layer that is fading out could be hidden and still
  // drawn.
  EXPECT_FALSE(flood()->is_drawn()) << "rewound: gone at once";
  EXPECT_FALSE(unit->get_skill("Soaked"));
  EXPECT_EQ(infantry_cost({12, 7}), 1);

  // Calls execute directly, the replay path, where the fade asked for at construction is skipped
  // but status and cost change as before.
  show->execute(game());
  EXPECT_TRUE(flood()->visible);
  EXPECT_EQ(flood()->state, LayerFade::NONE) << "replayed without a fade";
  EXPECT_TRUE(unit->get_skill("Soaked"));
  EXPECT_EQ(infantry_cost({12, 7}), 2);

  auto hide = std::make_shared<HideLayer>("flooded_bridge", "immediate");
  action::apply(hide);
  EXPECT_FALSE(flood()->visible);
  EXPECT_FALSE(flood()->is_drawn());
  EXPECT_FALSE(unit->get_skill("Soaked"));
  hide->reverse(game());
  EXPECT_TRUE(flood()->visible);
  EXPECT_TRUE(unit->get_skill("Soaked"));
}

TEST_F(MapActionsTest, UndoingAShowOfAVisibleLayerKeepsItVisible) {
  start_chapter_1();
  // Changes the layer without an action, so the action meets a layer already in its target state
  // and must remember that it changed nothing.
  flood()->quick_show();
  auto show = std::make_shared<ShowLayer>("flooded_bridge", "fade");
  action::apply(show);
  EXPECT_EQ(flood()->state, LayerFade::NONE) << "already visible: no fade";
  show->reverse(game());
  EXPECT_TRUE(flood()->visible);
  // The mirror case: hiding what is hidden, then undoing it, must not reveal the layer.
  flood()->quick_hide();
  auto hide_hidden = std::make_shared<HideLayer>("flooded_bridge", "immediate");
  action::apply(hide_hidden);
  hide_hidden->reverse(game());
  EXPECT_FALSE(flood()->visible) << "undoing a hide of a hidden layer keeps it hidden";
}

TEST_F(MapActionsTest, BackgroundTilemapIsRebuiltFromItsResourceOrRemoved) {
  start_chapter_1();
  ASSERT_EQ(g.bg_tilemap(), nullptr);
  // Starting map, requested map and the map expected after the change; an empty value means no
  // background map.
  struct Case {
    const char* name;
    std::optional<NID> before;
    std::optional<NID> to;
    std::optional<NID> after;
  };
  const std::vector<Case> cases = {
      {"none to a map", std::nullopt, NID("chapter_1"), NID("chapter_1")},
      {"a map to none", NID("chapter_1"), std::nullopt, std::nullopt},
      {"an unknown nid changes nothing", NID("chapter_1"), NID("nowhere"), NID("chapter_1")},
      {"unknown over none", std::nullopt, NID("nowhere"), std::nullopt},
  };
  // Turns a missing map into an empty optional, so that having none compares like any other state.
  const auto bg_nid = [&]() -> std::optional<NID> {
    return g.bg_tilemap() ? std::optional<NID>(g.bg_tilemap()->nid) : std::nullopt;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the shared game to this case's starting map, whatever the previous case left behind.
    action::apply(std::make_shared<ChangeBGTileMap>(game(), c.before));
    TileMapObject* old_map = g.bg_tilemap();
    auto change = std::make_shared<ChangeBGTileMap>(game(), c.to);
    action::apply(change);
    EXPECT_EQ(bg_nid(), c.after);
    // For an unknown nid the change had no effect, so the undo must also keep the map, or the lack
    // of one, as it was.
    change->reverse(game());
    EXPECT_EQ(bg_nid(), c.before);
    if (c.before && c.to && c.after != c.before) {
      EXPECT_NE(g.bg_tilemap(), old_map) << "built afresh";
    }
  }
}

TEST_F(MapActionsTest, WeatherEntriesComeAndGoOneAtATime) {
  make_level({"....", "...."});
  auto first = std::make_shared<AddWeather>("rain", std::nullopt);
  auto second = std::make_shared<AddWeather>("rain", std::nullopt);
  action::apply(first);
  action::apply(second);
  action::apply(std::make_shared<AddWeather>("event_tile", Point{1, 1}));
  ASSERT_EQ(weather().size(), 3u);
  // An entry is a pair of name and tile, with the tile itself a pair of numbers.
  EXPECT_EQ(weather()[2], Value::tuple({Value("event_tile"), Value::tuple({Value(1), Value(1)})}));
  // Removes a single match: of rain, rain and event_tile, one rain and event_tile remain. Dropping
  // every equal entry would leave one.
  first->reverse(game());
  EXPECT_EQ(weather().size(), 2u) << "one of the two equal systems goes";

  auto remove = std::make_shared<RemoveWeather>("event_tile", Point{1, 1});
  action::apply(remove);
  // The flag records whether an entry was found, and the undo depends on it: here the entry
  // returns, for the snow below nothing does.
  EXPECT_TRUE(remove->did_remove);
  EXPECT_EQ(weather().size(), 1u);
  remove->reverse(game());
  EXPECT_TRUE(weather_entry_is(weather().back(), "event_tile", Point{1, 1})) << "back at the end";

  // Names no system has, and a tile effect without a tile: nothing enters.
  LogCapture log;
  for (auto action : {std::make_shared<AddWeather>("hail", std::nullopt),
                      std::make_shared<AddWeather>("switch_tile", std::nullopt)})
    action::apply(action);
  // Still the one rain and the restored event_tile. Hail is refused by name and switch_tile for
  // lack of a tile.
  EXPECT_EQ(weather().size(), 2u);
  EXPECT_TRUE(log.contains("hail"));
  auto missing = std::make_shared<RemoveWeather>("snow", std::nullopt);
  action::apply(missing);
  EXPECT_FALSE(missing->did_remove);
  missing->reverse(game());
  EXPECT_EQ(weather().size(), 2u);
}

TEST_F(MapActionsTest, MapAnimationsGoToTheirLayerAndRemovalTakesEveryMatchAndReturnsOne) {
  make_level({"....", "...."});
  action::apply(std::make_shared<AddMapAnim>("Torch", Point{1, 1}, 2.0, 1));
  // Same animation and tile as the first but with another speed and blend, so the test can tell
  // which match the removal remembers.
  action::apply(std::make_shared<AddMapAnim>("Torch", Point{1, 1}, 0.5, 3));
  action::apply(std::make_shared<AddMapAnim>("Torch", Point{2, 1}, 1.0, 0));
  auto upper = std::make_shared<AddMapAnim>("Torch", Point{1, 1}, 1.0, 0, true);
  action::apply(upper);
  ASSERT_EQ(anims().size(), 3u);
  ASSERT_EQ(anims(true).size(), 1u);
  EXPECT_EQ(*anims()[0].find("speed_adj"), Value(2.0));
  EXPECT_EQ(*anims()[0].find("tint"), Value(1));
  EXPECT_EQ(*anims()[0].find("loop"), Value(true));

  auto remove = std::make_shared<RemoveMapAnim>("Torch", Point{1, 1});
  action::apply(remove);
  EXPECT_EQ(anims().size(), 1u) << "both on the tile go";
  EXPECT_EQ(anims(true).size(), 1u) << "the upper list is another list";
  // Two were removed, with speeds 2.0 and 0.5, and the action keeps the values of the later one.
  // The undo therefore restores 0.5 with blend 3.
  EXPECT_EQ(remove->speed_mult, 0.5);
  EXPECT_EQ(remove->blend, 3);
  remove->reverse(game());
  ASSERT_EQ(anims().size(), 2u) << "one comes back";
  // Index 1 because the restored animation is appended behind the one on tile (2, 1).
  EXPECT_EQ(*anims()[1].find("speed_adj"), Value(0.5));
  EXPECT_EQ(*anims()[1].find("tint"), Value(3));

  // Must take away only the upper animation, though the lower list holds one with the same nid and
  // tile.
  upper->reverse(game());
  EXPECT_TRUE(anims(true).empty());
  EXPECT_EQ(anims().size(), 2u);
}

TEST_F(MapActionsTest, UnitAnimationsKeepTheirSpeedAndTintAcrossAnUndo) {
  make_level({"....", "...."});
  auto unit = add_unit("Glowing", "player", Point{1, 1});
  auto add = std::make_shared<AddAnimToUnit>("Aura", unit, 1.5, 1);
  action::apply(add);
  EXPECT_TRUE(add->did_add);
  ASSERT_EQ(sprite_of(*unit).animations().size(), 1u);
  EXPECT_EQ(sprite_of(*unit).animations()[0].speed_adj, 1.5);
  // The blend number 1 given to the action arrives at the sprite as additive blending.
  EXPECT_EQ(sprite_of(*unit).animations()[0].tint, BlendMode::BLEND_RGB_ADD);

  // Asks for a different speed while the animation is already shown. It is not added, so its undo
  // must leave the first one in place.
  auto again = std::make_shared<AddAnimToUnit>("Aura", unit, 3.0, 2);
  action::apply(again);
  EXPECT_FALSE(again->did_add);
  again->reverse(game());
  EXPECT_EQ(sprite_of(*unit).animations().size(), 1u) << "the shown one stays";

  auto remove = std::make_shared<RemoveAnimFromUnit>("Aura", unit);
  action::apply(remove);
  EXPECT_TRUE(sprite_of(*unit).animations().empty());
  // The removal was given only a nid and a unit, so it must have noted the speed and tint itself
  // to bring them back.
  remove->reverse(game());
  ASSERT_EQ(sprite_of(*unit).animations().size(), 1u);
  EXPECT_EQ(sprite_of(*unit).animations()[0].speed_adj, 1.5);
  EXPECT_EQ(sprite_of(*unit).animations()[0].tint, BlendMode::BLEND_RGB_ADD);

  auto absent = std::make_shared<RemoveAnimFromUnit>("Nothing", unit);
  action::apply(absent);
  EXPECT_FALSE(absent->did_remove);
  // Nothing was found to remove, so the undo must not create an animation.
  absent->reverse(game());
  EXPECT_EQ(sprite_of(*unit).animations().size(), 1u);
}

}  // namespace
}  // namespace qv::test
