// The overworld manager: its road graphs and paths, node and entity
// lookups, option flags, map size and what it does with bad data.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/map_view_interfaces.h"
#include "engine/game/game_state.h"
#include "engine/overworld/overworld_fixture.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::LogCapture;

// Nodes west (0, 0), mid (2, 0) and east (4, 0): a direct road of 10
// tiles from west to east around a loop, and a detour of 4 through mid.
// "hidden" and "shown" share the tile (8, 8), hidden first.
constexpr const char* kGraphWorld = R"json({"nid": "graph", "name": "Graph", "overworld_nodes": [
    {"nid": "west", "name": "West", "pos": [0, 0], "level": "0"},
    {"nid": "mid", "name": "Mid", "pos": [2, 0]},
    {"nid": "east", "name": "East", "pos": [4, 0], "level": "1"},
    {"nid": "hidden", "name": "Hidden", "pos": [8, 8]},
    {"nid": "shown", "name": "Shown", "pos": [8, 8], "level": "1"}],
  "map_paths": {"(0, 0)-(4, 0)": [[0, 0], [0, 3], [4, 3], [4, 0]],
                "(0, 0)-(2, 0)": [[0, 0], [2, 0]],
                "(2, 0)-(4, 0)": [[2, 0], [4, 0]]},
  "border_tile_width": 2})json";

// Holds the small "graph" world and leaves building the manager to each test, so that a test can
// first change the world that the manager reads when it is constructed.
class OverworldManagerTest : public test::OverworldFixture {
 protected:
  void SetUp() override {
    OverworldFixture::SetUp();
    add_overworld(kGraphWorld);
    world = fresh("graph");
  }

  // Reveals the three connected nodes and all three roads. "hidden" and "shown" stay unrevealed,
  // and no road reaches them in any case.
  void reveal_all(OverworldManager& manager) {
    for (const char* node : {"west", "mid", "east"}) manager.enable_node(node);
    for (const char* road : {"(0, 0)-(4, 0)", "(0, 0)-(2, 0)", "(2, 0)-(4, 0)"}) manager.enable_road(road);
  }

  // Reduces a path to its road nids, so that a comparison covers both the choice of roads and the
  // order they are walked in.
  static std::vector<NID> road_nids(const std::vector<const RoadObject*>& roads) {
    std::vector<NID> out;
    for (const RoadObject* road : roads) out.push_back(road->nid);
    return out;
  }

  std::shared_ptr<OverworldObject> world;
};

TEST_F(OverworldManagerTest, ARoadJoinsTheExploredGraphOnlyOnceBothEndsAreRevealed) {
  OverworldManager manager(game().services(), world);
  // The third argument asks about all roads, revealed or not, so this holds before anything has
  // been enabled.
  EXPECT_TRUE(manager.any_path("west", "mid", true));
  manager.enable_node("west");
  // Revealed while "mid" is still unknown. The road is remembered but must not be usable, neither
  // as a path nor through get_road().
  manager.enable_road("(0, 0)-(2, 0)");
  EXPECT_FALSE(manager.any_path("west", "mid"));
  EXPECT_EQ(manager.get_road("west", "mid"), nullptr);
  // Revealing the missing end is enough: the road enters the graph without being enabled again.
  // The manager therefore has to look at the roads again when a node is revealed, not just when a
  // road is.
  manager.enable_node("mid");
  EXPECT_TRUE(manager.any_path("west", "mid"));
  // Asked for from the far end, since a road joins its nodes in both directions under one nid.
  EXPECT_EQ(manager.get_road("mid", "west")->nid, "(0, 0)-(2, 0)");
  EXPECT_EQ(manager.connected_nodes("west"), std::vector<NID>{"mid"});
  EXPECT_TRUE(manager.connected_nodes("east").empty());

  // The Hill Pass road of the demo, revealed before the pass.
  auto brisen = fresh("brisen");
  OverworldManager demo(game().services(), brisen);
  demo.enable_node("eastmarch");
  demo.enable_road("(4, 14)-(12, 6)");
  EXPECT_FALSE(demo.any_path("eastmarch", "hillpass"));
  demo.enable_node("hillpass");
  EXPECT_EQ(road_nids(demo.shortest_path("eastmarch", "hillpass")), std::vector<NID>{"(4, 14)-(12, 6)"});
}

TEST_F(OverworldManagerTest, ShortestPathPrefersADirectRoadUnlessNeighbourPriorityIsOff) {
  OverworldManager manager(game().services(), world);
  reveal_all(manager);
  // The direct road is 3 + 4 + 3 = 10 tiles against 2 + 2 = 4 through "mid", yet it wins by
  // default because the two nodes are neighbours.
  EXPECT_EQ(road_nids(manager.shortest_path("west", "east")), std::vector<NID>{"(0, 0)-(4, 0)"});
  // With false the lengths alone decide, so the detour of 4 tiles is taken.
  EXPECT_EQ(road_nids(manager.shortest_path("west", "east", false)),
            (std::vector<NID>{"(0, 0)-(2, 0)", "(2, 0)-(4, 0)"}));
  // The same two roads in the opposite order: the list follows the walk from its start, not the
  // order of the project's data.
  EXPECT_EQ(road_nids(manager.shortest_path("east", "west", false)),
            (std::vector<NID>{"(2, 0)-(4, 0)", "(0, 0)-(2, 0)"}));
  // A node has no path to itself, and neither an unknown nid nor a node without roads is an error.
  // Each gives an empty list, so a caller can't tell these cases apart from the path alone.
  EXPECT_TRUE(manager.shortest_path("west", "west").empty());
  EXPECT_FALSE(manager.any_path("west", "west"));
  EXPECT_FALSE(manager.any_path("west", "nowhere"));
  EXPECT_TRUE(manager.shortest_path("west", "nowhere").empty());
  EXPECT_TRUE(manager.shortest_path("west", "shown").empty());
}

TEST_F(OverworldManagerTest, RoadsAtAnyAngleAreEdgesWeighingTheirLength) {
  add_overworld(test::kAngledWorld);
  OverworldManager manager(game().services(), fresh("angled"));
  ASSERT_EQ(manager.roads().size(), 3u);
  // The bend splits the road into (0, 0) to (3, 4), which is 5 tiles by Pythagoras, and (3, 4) to
  // (3, 10), which is 6. Length is measured along the line, not counted in tiles stepped on.
  EXPECT_DOUBLE_EQ(manager.road("(0, 0)-(3, 10)")->tile_length(), 11.0);
  EXPECT_EQ(manager.get_road("west", "south", true)->nid, "(0, 0)-(3, 10)");
  std::vector<NID> around = manager.connected_nodes("west", true);
  // Sorted because the order of the neighbours is not part of what is tested.
  std::sort(around.begin(), around.end());
  EXPECT_EQ(around, (std::vector<NID>{"mid", "south"}));
  for (const char* node : {"west", "mid", "south"}) manager.enable_node(node);
  for (const RoadObject& road : manager.roads()) manager.enable_road(road.nid);
  // The direct road of 11 wins by neighbour priority; without it the
  // detour of 5.10 + 5.39 tiles is shorter.
  EXPECT_EQ(road_nids(manager.shortest_path("west", "south")), std::vector<NID>{"(0, 0)-(3, 10)"});
  // The detour is the root of 1 + 25 plus the root of 4 + 25, about 10.49, which beats 11 by half
  // a tile. Rounding the lengths of the segments could hide that difference.
  EXPECT_EQ(road_nids(manager.shortest_path("west", "south", false)),
            (std::vector<NID>{"(0, 0)-(1, 5)", "(1, 5)-(3, 10)"}));
  EXPECT_EQ(road_nids(manager.shortest_path("south", "west", false)),
            (std::vector<NID>{"(1, 5)-(3, 10)", "(0, 0)-(1, 5)"}));
}

TEST_F(OverworldManagerTest, NodeLookupsLetTheFirstNodeOnATileDecide) {
  OverworldManager manager(game().services(), world);
  manager.enable_node("shown");
  // "hidden" comes first on this tile and is not revealed, so the answer is null even though
  // "shown", on the same tile, is. The lookup doesn't go on to the second node.
  EXPECT_EQ(manager.node_at(Vec2(8, 8)), nullptr);
  EXPECT_EQ(manager.node_at(Vec2(8, 8), true)->nid(), "hidden");
  // A position between tiles matches no node; it is not rounded to the nearest.
  EXPECT_EQ(manager.node_at(Vec2(8.5, 8)), nullptr);
  // "shown" carries level "1" too, but "east" is listed before it and wins.
  EXPECT_EQ(manager.node_by_level("1")->nid(), "east");
  EXPECT_EQ(manager.node_by_level("9"), nullptr);

  manager.set_node_property("west", std::string(OverworldNodeProperty::IS_NEXT_LEVEL));
  // Passing true makes the property exclusive: setting it on "east" also takes it away from
  // "west", which is why west's set is empty below.
  manager.set_node_property("east", std::string(OverworldNodeProperty::IS_NEXT_LEVEL), true);
  manager.set_node_property("east", "Visited");
  EXPECT_TRUE(manager.node_props("west").empty());
  EXPECT_EQ(manager.node_props("east"), (std::set<std::string>{"IS_NEXT_LEVEL", "Visited"}));
  manager.remove_node_property("east", "Visited");
  // Removing from a node that doesn't exist must pass quietly and leave the other nodes'
  // properties alone.
  manager.remove_node_property("nowhere", "Visited");
  EXPECT_EQ(manager.node_props("east"), (std::set<std::string>{"IS_NEXT_LEVEL"}));
}

TEST_F(OverworldManagerTest, OptionFlagsReadNothingForAnOptionWithoutAnEntry) {
  auto brisen = fresh("brisen");
  OverworldManager manager(game().services(), brisen);
  // The result is an optional, so comparing it with true also proves that an entry exists. A
  // missing entry gives nullopt, which callers can tell apart from an option that is switched off.
  EXPECT_EQ(manager.menu_option_enabled("capital", "visit"), true);
  EXPECT_EQ(manager.menu_option_visible("capital", "secret"), false);
  EXPECT_EQ(manager.menu_option_enabled("capital", "unknown"), std::nullopt);
  EXPECT_EQ(manager.menu_option_visible("nowhere", "visit"), std::nullopt);
  manager.toggle_menu_option_visible("capital", "secret", true);
  // Setting a flag creates the entry when the node or option has none, even for a nid that is no
  // node of this world.
  manager.toggle_menu_option_enabled("nowhere", "door", true);
  EXPECT_EQ(manager.menu_option_visible("capital", "secret"), true);
  EXPECT_EQ(brisen->enabled_menu_options.at("nowhere").at("door"), true);
}

TEST_F(OverworldManagerTest, TheSelectedEntityPrefersAPlayerEntityOnANodeAndKeepsIt) {
  OverworldManager manager(game().services(), world);
  // Each of the first two entities fails one condition: the wanderer is on the player team but on
  // no node, and the bandit has a place on the map but is an enemy.
  auto wanderer = OverworldEntityObject::from_unit_prefab("wanderer", std::nullopt, "Alden", "player");
  auto bandit = OverworldEntityObject::from_unit_prefab("bandit", Vec2(1, 1), "Alden", "enemy");
  // The party is removed and added again last, so that being selected can't come from being first
  // in the list.
  manager.delete_entity("Eastern Guard");
  manager.add_entity(wanderer);
  manager.add_entity(bandit);
  manager.add_entity(OverworldEntityObject::from_party_prefab(NID("mid"), "Eastern Guard", nullptr));
  EXPECT_EQ(manager.selected_entity()->nid, "Eastern Guard");
  EXPECT_EQ(manager.selected_party_node()->nid(), "mid");
  // Now the wanderer qualifies as well and comes earlier in the list, but a selection once made
  // has to stay.
  wanderer->on_node = "west";
  EXPECT_EQ(manager.selected_entity()->nid, "Eastern Guard");
  EXPECT_EQ(manager.selected_entity_nid(), NID("Eastern Guard"));

  LogCapture log;
  // A refused selection is logged and leaves the previous one in place.
  manager.select_entity("bandit");
  EXPECT_TRUE(log.contains("attempted to select non-existent or non-party entity bandit"));
  EXPECT_EQ(world->selected_party_nid, NID("Eastern Guard"));

  // The bandit is found by its own position and the party by that of its node, "mid" at (2, 0). A
  // point between tiles finds nobody.
  EXPECT_EQ(manager.entity_at(Vec2(1, 1)), bandit.get());
  EXPECT_EQ(manager.entity_at(Vec2(2, 0))->nid, "Eastern Guard");
  EXPECT_EQ(manager.entity_at(Vec2(1.5, 1)), nullptr);

  // Put on a node by its node alone, an entity is shown at that node.
  bandit->on_node = "mid";
  // The bandit was created with a position of its own, (1, 1). After the move it must be shown at
  // east's tile, (4, 0), and not at that older place.
  manager.move_party_to_node("bandit", "east");
  EXPECT_EQ(bandit->display_position(), Vec2(4, 0));

  // With nobody on the player team there is nothing to select.
  auto empty = fresh("graph");
  // Erased before the manager is built, so the manager meets a world with no player entity from
  // the start.
  empty->overworld_entities.erase("Eastern Guard");
  OverworldManager nobody(game().services(), empty);
  EXPECT_EQ(nobody.selected_entity(), nullptr);
  EXPECT_EQ(empty->selected_party_nid, std::nullopt);
}

TEST_F(OverworldManagerTest, MapBoundsAreTheMapLessItsBorder) {
  // Without a map the size falls back to 15 x 10, so a border of 2 leaves x up to 15 - 1 - 2 = 12
  // and y up to 10 - 1 - 2 = 7. There is still a tilemap object, so its users need no null case
  // here.
  OverworldManager missing(game().services(), world);  // "graph" names no tilemap
  EXPECT_EQ(missing.map_size(), (Point{15, 10}));
  EXPECT_EQ(missing.map_bounds(), (Bounds{2, 2, 12, 7}));
  ASSERT_NE(missing.tilemap(), nullptr);

  // Bounds follow the real map once there is one: 40 x 30 gives 40 - 1 - 2 = 37 and 30 - 1 - 2 =
  // 27.
  world->tilemap = TileMapObject::build_from_scratch("big", {40, 30}, TerrainGrid(), Surface(1, 1, true));
  EXPECT_EQ(OverworldManager(game().services(), world).map_bounds(), (Bounds{2, 2, 37, 27}));
  auto brisen = fresh("brisen");
  EXPECT_EQ(OverworldManager(game().services(), brisen).map_bounds(), (Bounds{2, 2, 27, 17}));
}

TEST_F(OverworldManagerTest, UnknownRevealedNidsAndAMissingMapAreLoggedAndLeftOut) {
  add_overworld(R"json({"nid": "bent", "name": "Bent", "tilemap": "no_such_map", "overworld_nodes": [
      {"nid": "a", "name": "A", "pos": [0, 0]}, {"nid": "b", "name": "B", "pos": [1, 2]}],
    "map_paths": {"(0, 0)-(1, 2)": [[0, 0], [1, 2]]}})json");
  // Capturing starts before the manager is built, as the messages about bad data come while the
  // world is being loaded and set up.
  LogCapture log;
  auto bent = fresh("bent");
  // Written straight into the object instead of through enable_node() and enable_road(), so the
  // unknown nids are already there when the manager is constructed.
  bent->enabled_nodes = {"a", "b", "gone"};
  bent->enabled_roads = {"(0, 0)-(1, 2)", "(5, 5)-(6, 6)"};
  OverworldManager manager(game().services(), bent);
  EXPECT_TRUE(log.contains("Overworld bent: revealed node gone is not in the project"));
  EXPECT_TRUE(log.contains("Overworld bent: revealed road (5, 5)-(6, 6) is not in the project"));
  EXPECT_TRUE(log.contains("no_such_map"));
  // The road of a crooked segment is a road like any other.
  EXPECT_TRUE(manager.any_path("a", "b"));
  // Two of the three nodes and one of the two roads remain: an unknown nid is dropped without
  // losing the valid ones beside it.
  EXPECT_EQ(manager.revealed_nodes().size(), 2u);
  EXPECT_EQ(manager.revealed_roads().size(), 1u);
  EXPECT_EQ(manager.map_size(), (Point{15, 10}));
}

class OverworldView final : public MapViewDrawer {
 public:
  Surface draw(engine::Rect, std::optional<engine::Rect>) override { return Surface(); }
  bool shows_overworld() const override { return true; }
};

TEST_F(OverworldManagerTest, WhileTheOverworldShowsTheGameAnswersItsLevelPartyAndMapThroughIt) {
  GameState& g = game();
  // Run first because it fills the registry that brisen is taken from on the next line.
  g.build_new();
  const std::shared_ptr<OverworldObject> brisen = *g.overworld_registry().find("brisen");
  // Puts the party on a node, which makes it the entity the manager selects and so the game's
  // current party.
  brisen->overworld_entities.put("Eastern Guard",
                                OverworldEntityObject::from_party_prefab(NID("eastmarch"), "Eastern Guard", nullptr));
  auto manager = std::make_unique<OverworldManager>(game().services(), brisen, nullptr, NID("1"));
  // Taken before the manager is moved into the game, since the local pointer is null afterwards.
  TileMapObject* map = manager->tilemap();
  g.overworld_controller = std::move(manager);
  OverworldView view;
  g.map_view = &view;
  EXPECT_EQ(g.level_nid(), NID("1"));
  EXPECT_EQ(g.tilemap(), map);
  EXPECT_EQ(g.current_party(), NID("Eastern Guard"));
  // The party is not just returned but also recorded on the overworld object as the selected one.
  EXPECT_EQ(brisen->selected_party_nid, NID("Eastern Guard"));
  // The view is a local of this test, so the game must let go of it before the test ends.
  g.map_view = nullptr;
  // A new game replaces the overworld objects: the old controller goes.
  g.build_new();
  EXPECT_EQ(g.overworld_controller, nullptr);
}

// "first" is 2 tiles long and "second" is 1 + 2 + 1 = 4, so the later road replaces the earlier
// one even though it is longer. "loop" starts and ends on p, and must not make p its own
// neighbour.
TEST_F(OverworldManagerTest, OfTwoRoadsJoiningTheSameNodesTheLaterIsInTheGraphAndALoopIsNot) {
  add_overworld(R"json({"nid": "twice", "name": "Twice", "overworld_nodes": [
      {"nid": "p", "name": "P", "pos": [0, 0]}, {"nid": "q", "name": "Q", "pos": [2, 0]}],
    "map_paths": {"first": [[0, 0], [2, 0]], "second": [[0, 0], [0, 1], [2, 1], [2, 0]],
                  "loop": [[0, 0], [0, 2], [0, 0]]}})json");
  OverworldManager manager(game().services(), fresh("twice"));
  EXPECT_EQ(manager.get_road("p", "q", true)->nid, "second");
  EXPECT_EQ(manager.connected_nodes("p", true), std::vector<NID>{"q"});
  EXPECT_EQ(manager.get_road("p", "p", true), nullptr);
}

}  // namespace
}  // namespace qv
