// Shells, reach, valid targets, free tiles, neighbours and strike partners
// of the target system on small hand-drawn levels.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/board/target_system.h"
#include "engine/component_system/native_component.h"
#include "engine/movement/movement_component.h"
#include "engine/movement/movement_system.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_points.h"
#include "board_fixture.h"

namespace qv::test {
namespace {

using Tiles = TargetSystem::Tiles;

// Test-only item rules, each read from the component's value.
struct RangeRestrict : ItemComponent {
  static ComponentSpec spec() { return {"RangeRestrict", "test_range_restrict", {}, {}, {}, ""}; }
  // Reads the value as a list of [x, y] offsets from the attacker, not map tiles. An empty list
  // gives no offsets, which the target system takes as no restriction at all.
  Positions range_restrict(UnitObject*, ItemObject*) const {
    Positions out;
    for (const Value& pair : value().items())
      out.push_back({static_cast<int>(pair.items()[0].as_int()), static_cast<int>(pair.items()[1].as_int())});
    return out;
  }
};
struct AimInFog : ItemComponent {
  static ComponentSpec spec() { return {"AimInFog", "test_aim_in_fog", {}, {}, {}, ""}; }
  // Lets the item aim at a unit standing on a tile that the user's team cannot see.
  bool allow_target_in_fog_of_war(UnitObject*, ItemObject*) const { return true; }
};
struct FewerTargets : ItemComponent {
  static ComponentSpec spec() { return {"FewerTargets", "test_fewer_targets", {}, {}, {}, ""}; }
  // Keeps an item with num_targets 2 usable when only one valid tile exists.
  bool allow_less_than_max_targets(UnitObject*, ItemObject*) const { return true; }
};
struct SameTarget : ItemComponent {
  static ComponentSpec spec() { return {"SameTarget", "test_same_target", {}, {}, {}, ""}; }
  // Lets one tile be chosen again, so a single enemy can fill all the places of an item that needs
  // several targets.
  bool allow_same_target(UnitObject*, ItemObject*) const { return true; }
};
// Refuses an aim at the tile of its value [x, y].
struct RefuseTile : ItemComponent {
  static ComponentSpec spec() { return {"RefuseTile", "test_refuse_tile", {}, {}, {}, ""}; }
  // True means the aim is allowed, so only the one tile is refused. The value must hold two
  // numbers, since both are read without a check.
  bool target_restrict(UnitObject*, ItemObject*, Point def_pos, const Positions&) const {
    return def_pos != Point{static_cast<int>(value().items()[0].as_int()), static_cast<int>(value().items()[1].as_int())};
  }
};

// Assist damage by the partner's nid; every hit chance is `hit`.
class FixedFigures final : public CombatCalcs {
 public:
  FixedFigures(std::map<NID, int> damage, int hit) : damage_(std::move(damage)), hit_(hit) {}
  // Looks up the first unit, which is the helper. A partner missing from the map has no damage
  // figure at all, which is not the same as a figure of 0.
  std::optional<int> compute_assist_damage(UnitObject& unit, UnitObject&, ItemObject*, ItemObject*, std::string_view,
                                           std::pair<int, int>, bool) const override {
    const auto found = damage_.find(unit.nid);
    return found == damage_.end() ? std::nullopt : std::optional<int>(found->second);
  }
  // The same chance for everyone, so damage alone ranks the partners. Tests pass values outside 0
  // to 100 on purpose to reach the clamping.
  std::optional<int> compute_hit(UnitObject&, UnitObject&, ItemObject*, ItemObject*, std::string_view,
                                 std::pair<int, int>, bool) const override {
    return hit_;
  }

 private:
  std::map<NID, int> damage_;
  int hit_;
};

// A movement in progress that ends on a fixed tile.
class WalkingTo final : public MovementComponent {
 public:
  WalkingTo(std::shared_ptr<UnitObject> unit, Point goal) : MovementComponent(std::move(unit), false, true), goal_(goal) {}
  bool grid_move() const override { return true; }
  void start() override {}
  // Does nothing, so the walk never advances and the unit stays on its way for the whole test.
  void update(std::int64_t) override {}
  void finish(bool) override { active = false; }
  // The search for an open tile treats this goal as taken although nobody stands there yet.
  std::optional<Point> get_end_goal() const override { return goal_; }

 private:
  Point goal_;
};

// Adds item builders to the board fixture. Tests call open_level first, then add units, then give
// them items, because an item is registered with the game and handed to its unit as it is made.
class TargetSystemTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The test components are registered after the base set-up, which resets the singletons and
    // registers the native ones. Done earlier, they could be lost in that reset.
    register_native<RangeRestrict>(get_item_components());
    register_native<AimInFog>(get_item_components());
    register_native<FewerTargets>(get_item_components());
    register_native<SameTarget>(get_item_components());
    register_native<RefuseTile>(get_item_components());
  }
  void TearDown() override {
    BoardTest::TearDown();
  }

  // An empty level of the size.
  void open_level(int width, int height) { make_level(std::vector<std::string>(height, std::string(width, '.'))); }

  // A new item of those (component nid, value) pairs, carried by the unit
  // (and equipped when it is a weapon).
  std::shared_ptr<ItemObject> give(UnitObject& unit, const std::vector<std::pair<std::string, Value>>& parts) {
    auto item = carry(unit, parts);
    // Each new weapon is equipped in place of the one before. Calls that name no item therefore
    // use the weapon given last, while earlier ones stay in the inventory.
    if (item->has_component("weapon")) unit.equip(item);
    // Answers of item hooks are memoised, so the game must be told of the change before a test
    // asks about reach.
    g.on_alter_game_state();
    return item;
  }
  std::shared_ptr<ItemObject> weapon(UnitObject& unit, int minimum, int maximum,
                                     std::vector<std::pair<std::string, Value>> extra = {}) {
    // The common parts go in front and the extras follow, so a test lists only what makes its
    // weapon special.
    extra.insert(extra.begin(), {{"weapon", {}}, {"target_enemy", {}}, {"min_range", minimum}, {"max_range", maximum}});
    return give(unit, extra);
  }

  // Packs points into the list of [x, y] pairs that the range restriction reads back.
  static Value offsets(std::initializer_list<Point> tiles) {
    std::vector<Value> out;
    for (const Point p : tiles) out.push_back(Value::list({p.x, p.y}));
    return Value::list(std::move(out));
  }

  TargetSystem targets;
};

TEST_F(TargetSystemTest, ShellsHoldExactlyTheTilesAtTheGivenDistances) {
  EXPECT_EQ(TargetSystem::find_manhattan_spheres({0}, 3, 4), (Tiles{{3, 4}}));
  const Tiles ring = TargetSystem::find_manhattan_spheres({1, 2}, 3, 4);
  // Four tiles lie at distance 1 and eight at distance 2. With the size fixed and each tile's
  // distance checked below, the ring can neither miss a tile nor hold a wrong one.
  EXPECT_EQ(ring.size(), 12u);
  for (const Point p : ring) {
    const int d = std::abs(p.x - 3) + std::abs(p.y - 4);
    EXPECT_TRUE(d == 1 || d == 2) << p.x << "," << p.y;
  }
  // From (3, 4) the offset (0, -1) has distance 1 and gives (3, 3), and (2, 0) has distance 2 and
  // gives (5, 4). The offset (5, 5) has distance 10, which is not in the set.
  EXPECT_EQ(TargetSystem::restricted_manhattan_spheres({1, 2}, 3, 4, {{0, -1}, {2, 0}, {5, 5}}),
            (Tiles{{3, 3}, {5, 4}}))
      << "only offsets of the restriction at a distance in the set";

  const Bounds bounds{0, 0, 4, 4};
  // Both sources are corners, so two of the four neighbours of each fall outside the bounds.
  EXPECT_EQ(TargetSystem::get_shell({{0, 0}, {4, 4}}, {1}, bounds), (Tiles{{1, 0}, {0, 1}, {3, 4}, {4, 3}}))
      << "the union of the sources' shells, kept inside the bounds";
  const Tiles none;
  EXPECT_EQ(TargetSystem::get_shell({{2, 2}}, {1}, bounds, &none), TargetSystem::get_shell({{2, 2}}, {1}, bounds))
      << "an empty restriction restricts nothing";
}

TEST_F(TargetSystemTest, WholeBoardReachLeavesOutTheMinimumRangeHoleAndFollowsRestrictions) {
  open_level(15, 10);
  auto unit = add_unit("archer", "player", Point{7, 5});
  // A maximum of 99 covers the whole board, so only the minimum of 2 cuts anything out.
  auto staff = weapon(*unit, 2, 99);
  const Tiles reach = targets.get_attackable_positions(*unit);
  EXPECT_EQ(reach.size(), 145u) << "150 tiles but the own tile and its four neighbours";
  EXPECT_FALSE(reach.contains({7, 4}));
  EXPECT_TRUE(reach.contains({7, 3}));
  EXPECT_TRUE(reach.contains({0, 0}));

  auto empty_restricted = weapon(*unit, 2, 99, {{"test_range_restrict", Value::list()}});
  EXPECT_EQ(targets.get_attackable_positions(*unit, empty_restricted.get()), reach) << "an empty restriction is none";

  // From (7, 5) the first three offsets lead to (7, 4), (7, 2) and (10, 5). The last one leads to
  // (16, 14), outside the 15 by 10 board.
  auto line = weapon(*unit, 1, 99, {{"test_range_restrict", offsets({{0, -1}, {0, -3}, {3, 0}, {9, 9}})}});
  EXPECT_EQ(targets.get_attackable_positions(*unit, line.get()), (Tiles{{7, 4}, {7, 2}, {10, 5}}))
      << "only offsets of the restriction, inside the bounds";

  // Two weapons, one of whole-board range with a restriction: the union.
  auto knight = add_unit("knight", "player", Point{2, 2});
  auto sword = weapon(*knight, 1, 1);
  auto spear = weapon(*knight, 1, 99, {{"test_range_restrict", offsets({{0, 4}, {5, 0}})}});
  // The sword gives the four neighbours of (2, 2) and the spear adds (2, 6) and (7, 2). The
  // restriction of the spear must not narrow the reach of the sword.
  EXPECT_EQ(targets.get_all_attackable_positions(*knight, {{2, 2}}, {sword, spear}),
            (Tiles{{2, 1}, {1, 2}, {3, 2}, {2, 3}, {2, 6}, {7, 2}}));
  EXPECT_EQ(targets.get_all_attackable_positions_weapons(*knight, {{2, 2}}),
            (Tiles{{2, 1}, {1, 2}, {3, 2}, {2, 3}, {2, 6}, {7, 2}}))
      << "every weapon the unit carries";
}

TEST_F(TargetSystemTest, ReachFromSeveralMovesCutsTheHoleAroundEachSource) {
  open_level(15, 10);
  auto unit = add_unit("archer", "player", Point{5, 5});
  auto staff = weapon(*unit, 2, 99);
  // The hole belongs to each source and not to the union: (6, 5) is too close to (5, 5) but two
  // tiles from (8, 5). The sources are three apart, so each fills the other's hole and all 150
  // tiles are in reach.
  const Tiles threat = targets.get_all_attackable_positions(*unit, {{5, 5}, {8, 5}}, {staff});
  EXPECT_TRUE(threat.contains({6, 5})) << "two tiles from the move (8, 5)";
  EXPECT_TRUE(threat.contains({5, 5})) << "the own tile, three tiles from (8, 5)";
  EXPECT_EQ(threat.size(), 150u);
  // With a single source nothing fills the hole, and 150 - 5 = 145 tiles remain.
  const Tiles still = targets.get_all_attackable_positions(*unit, {{5, 5}}, {staff});
  EXPECT_FALSE(still.contains({6, 5}));
  EXPECT_EQ(still.size(), 145u);

  auto bow = weapon(*unit, 2, 2);
  const Tiles bow_reach = targets.get_all_attackable_positions(*unit, {{5, 5}, {6, 5}}, {bow});
  EXPECT_EQ(bow_reach, TargetSystem::get_shell({{5, 5}, {6, 5}}, {2}, board().bounds()));
  // The bow needs a distance of exactly 2 to (8, 5). The moves (5, 5) and (6, 6) are both three
  // away, so only (6, 5) is left.
  EXPECT_EQ(targets.get_possible_attack_positions(*unit, {8, 5}, {{5, 5}, {6, 5}, {6, 6}}, *bow),
            (std::vector<Point>{{6, 5}}))
      << "the moves from which the bow reaches the target";
}

TEST_F(TargetSystemTest, AMovedUnitReachesNothingWithAnItemThatForbidsAttackingAfterMoving) {
  open_level(8, 8);
  auto unit = add_unit("ballista", "player", Point{3, 3});
  auto heavy = weapon(*unit, 1, 2, {{"no_attack_after_move", {}}});
  // A unit counts as moved when its previous position differs from its present one, so making them
  // equal marks it as not having moved.
  unit->previous_position = unit->position;
  EXPECT_FALSE(targets.get_attackable_positions(*unit).empty()) << "still on its starting tile";
  unit->previous_position = Point{3, 2};
  EXPECT_TRUE(targets.get_attackable_positions(*unit).empty());
  // The last argument forces the answer and sets the rule about moving aside. The 12 tiles are the
  // full shell of ranges 1 and 2, which fits on the board around (3, 3).
  EXPECT_EQ(targets.get_attackable_positions(*unit, nullptr, true).size(), 12u) << "forced";
  EXPECT_TRUE(targets.get_all_attackable_positions(*unit, {{3, 3}, {5, 5}}, {heavy}).empty());

  // Before moving, such an item reaches only from the unit's own tile.
  unit->previous_position = unit->position;
  // The second move (6, 6) adds nothing, because getting there would already be a move and the
  // item could no longer be used.
  EXPECT_EQ(targets.get_all_attackable_positions(*unit, {{3, 3}, {6, 6}}, {heavy}),
            TargetSystem::get_shell({{3, 3}}, {1, 2}, board().bounds()));

  unit->set_has_attacked(true);
  EXPECT_TRUE(targets.get_attackable_positions(*unit).empty()) << "a unit that attacked reaches nothing";
  // Forcing also overrides a spent attack; the support rules rely on this to count a partner that
  // has already fought.
  EXPECT_FALSE(targets.get_attackable_positions(*unit, nullptr, true).empty());
}

TEST_F(TargetSystemTest, ValidTargetsFollowFogRefusalsAndTheNumberOfTargets) {
  open_level(8, 8);
  auto healer = add_unit("healer", "player", Point{1, 1});
  auto friend_unit = add_unit("friend", "player", Point{1, 4});
  auto foe = add_unit("foe", "enemy", Point{2, 1});
  // Builds a spell for allies with range 1 to 99 plus the extras. It is no weapon, so give leaves
  // it unequipped and it must be named in each call.
  auto heal = [&](std::vector<std::pair<std::string, Value>> extra) {
    extra.insert(extra.begin(), {{"spell", {}}, {"target_ally", {}}, {"min_range", 1}, {"max_range", 99}});
    return give(*healer, extra);
  };
  auto staff = heal({});
  // The friend is three tiles away. The foe beside the healer is left out as no ally, and the
  // healer itself lies below the minimum range.
  EXPECT_EQ(targets.get_valid_targets(*healer, *staff), (Tiles{{1, 4}}));
  EXPECT_EQ(targets.targets_in_range(*healer, *staff), (Tiles{{1, 4}}));
  auto sword = weapon(*healer, 1, 1);
  EXPECT_EQ(targets.get_valid_targets(*healer), (Tiles{{2, 1}})) << "the equipped weapon";

  // The friend stands in fog the healer's team does not see (its own
  // sight is taken away).
  g.level_vars.set("_fog_of_war", true);
  g.level_vars.set("_fog_of_war_radius", 1);
  // Sight is shared by the team, so the friend's own record would light up its tile and undo the
  // hiding.
  board().update_fow(std::nullopt, *friend_unit, 0);
  // With a range of 1 the healer does not see (1, 4), three tiles away.
  board().update_fow(healer->position, *healer, 1);
  ASSERT_FALSE(board().in_vision({1, 4}, "player"));
  EXPECT_TRUE(targets.get_valid_targets(*healer, *staff).empty()) << "hidden in fog";
  auto seeing = heal({{"test_aim_in_fog", {}}});
  EXPECT_EQ(targets.get_valid_targets(*healer, *seeing), (Tiles{{1, 4}}));
  // Fog goes off again so that the remaining cases depend only on the refusal and on the number of
  // targets.
  g.level_vars.set("_fog_of_war", false);

  auto picky = heal({{"test_refuse_tile", Value::list({1, 4})}});
  EXPECT_TRUE(targets.get_valid_targets(*healer, *picky).empty()) << "the item refuses the aim";

  // Two targets needed, one valid tile.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, Value>> extra;
    bool valid;
  } cases[] = {
      {"needs two", {{"num_targets", 2}}, false},
      {"fewer allowed", {{"num_targets", 2}, {"test_fewer_targets", {}}}, true},
      {"same target twice", {{"num_targets", 2}, {"test_same_target", {}}}, true},
  };
  // Items pile up in the inventory from one case to the next, but each call names its own item, so
  // the earlier ones do not matter.
  for (const auto& c : cases) {
    auto item = heal(c.extra);
    EXPECT_EQ(!targets.get_valid_targets(*healer, *item).empty(), c.valid) << c.name;
  }
}

TEST_F(TargetSystemTest, MultiAndSequenceItemsCountTheirSubItems) {
  open_level(8, 8);
  auto unit = add_unit("mage", "player", Point{1, 1});
  add_unit("foe", "enemy", Point{1, 2});
  // The foe is one tile away, so this weapon can strike it. The next one needs a distance of
  // exactly 3 and finds no target.
  auto near = weapon(*unit, 1, 1);
  auto far = weapon(*unit, 3, 3);
  // Builds a sequence item with a reach of its own and the given strikes as sub-items. The same
  // weapon may be passed twice to stand for two strikes.
  const auto sequence = [&](std::vector<std::shared_ptr<ItemObject>> subs,
                            std::vector<std::pair<std::string, Value>> extra) {
    extra.insert(extra.begin(),
                 {{"sequence_item", Value::list()}, {"target_enemy", {}}, {"min_range", 1}, {"max_range", 1}});
    auto item = give(*unit, extra);
    // The sub-items are attached after the item was made and handed over, so they must be in place
    // before any targets are asked for.
    item->subitems = std::move(subs);
    return item;
  };
  EXPECT_TRUE(targets.get_valid_targets(*unit, *sequence({near, near}, {})).empty())
      << "two strikes need two targets but one unit stands in reach";
  // The foe may now be chosen for both strikes, so one unit in reach is enough.
  EXPECT_EQ(targets.get_valid_targets(*unit, *sequence({near, near}, {{"test_same_target", {}}})), (Tiles{{1, 2}}));
  // Choosing the same target again does not help here: a sequence needs each of its strikes to
  // have a target, and the far one has none.
  EXPECT_TRUE(targets.get_valid_targets(*unit, *sequence({near, far}, {{"test_same_target", {}}})).empty())
      << "a sub-item without targets";

  auto pair = give(*unit, {{"multi_item", Value::list()}});
  pair->subitems = {far, near};
  // A multi item is a choice between its sub-items, so the far one merely adds nothing while the
  // near one supplies the target. In a sequence the same pair yields none.
  EXPECT_EQ(targets.get_valid_targets_recursive_with_availability_check(*unit, *pair), (Tiles{{1, 2}}));
  EXPECT_EQ(targets.get_all_weapon_targets(*unit), (Tiles{{1, 2}}));
}

TEST_F(TargetSystemTest, NearestOpenTileWalksTheRingsInOrder) {
  open_level(10, 10);
  auto unit = add_unit("scout", "player", Point{5, 5});
  EXPECT_EQ(targets.get_nearest_open_tile(*unit, {5, 5}), Point(5, 5)) << "the unit itself may stand there";
  auto other = add_unit("other", "player", std::nullopt);
  // The expected tiles show the order within a ring: columns from left to right, and in a column
  // the tile below before the one above. Around (5, 5) that is (4, 5), (5, 6), (5, 4), (6, 5).
  // Each unit added below blocks the tile just returned, so the order of these steps matters.
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {5, 5}), Point(4, 5));
  add_unit("a", "player", Point{4, 5});
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {5, 5}), Point(5, 6));
  add_unit("b", "player", Point{5, 6});
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {5, 5}), Point(5, 4));
  add_unit("c", "player", Point{5, 4});
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {5, 5}), Point(6, 5));
  add_unit("d", "player", Point{6, 5});
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {5, 5}), Point(3, 5)) << "then the ring of radius 2";
  // A walker bound for (3, 5) will stand there: the next tile of the ring.
  auto walker = add_unit("walker", "player", Point{0, 9});
  // The walker still stands at (0, 9), so only the goal of its movement can rule out (3, 5).
  g.movement->add(std::make_shared<WalkingTo>(walker, Point{3, 5}));
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {5, 5}), Point(4, 6));
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {0, 0}), Point(0, 0));
  // The search starts off the map at (-3, 0). The rings of radius 1 and 2 hold only outside tiles,
  // and (0, 0) is the first real one, at radius 3.
  EXPECT_EQ(targets.get_nearest_open_tile(*other, {-3, 0}), Point(0, 0)) << "outside tiles are skipped";
}

TEST_F(TargetSystemTest, NeighboursAndEnemyDistances) {
  open_level(6, 6);
  auto unit = add_unit("centre", "player", Point{0, 1});
  auto up = add_unit("up", "player", Point{0, 0});
  auto right = add_unit("right", "enemy", Point{1, 1});
  add_unit("far", "enemy", Point{4, 4});
  // The unit stands on the left edge, so the neighbour at (-1, 1) is dropped and the others come
  // as up, right, down. The lists of adjacent units keep that order.
  EXPECT_EQ(targets.get_adjacent_positions({0, 1}), (std::vector<Point>{{0, 0}, {1, 1}, {0, 2}}));
  EXPECT_EQ(targets.get_adj_units(*unit), (std::vector<UnitObject*>{up.get(), right.get()}));
  EXPECT_EQ(targets.get_adj_allies(*unit), (std::vector<UnitObject*>{up.get()}));
  EXPECT_EQ(targets.distance_to_closest_enemy(*unit), 1);
  // The distance is taken from the given tile and not from the unit: (5, 5) to (4, 4) is 2.
  EXPECT_EQ(targets.distance_to_closest_enemy(*unit, Point{5, 5}), 2);
  // Enemy is meant relative to the unit asked about, so for the enemy unit the closest one is the
  // player's at (0, 1).
  EXPECT_EQ(targets.distance_to_closest_enemy(*right), 1);
  g.leave(*right);
  // Once the neighbour has left, the far enemy is the closest: from (0, 0) to (4, 4) is 4 + 4 = 8.
  EXPECT_EQ(targets.distance_to_closest_enemy(*up), 8);
}

// At support growth range 0 a pair gains at the end of its phase only when
// both can attack a tile where an enemy of both stands, and after a combat
// only when the partner can attack the target's tile; the reach is forced,
// so a unit that has already attacked still counts.
TEST_F(TargetSystemTest, SupportsAtGrowthRangeZeroGainThroughTheUnitsReach) {
  open_level(10, 10);
  g.supports = std::make_unique<SupportController>();
  g.game_vars.set("_supports", Value(true));
  db().support_constants.get("growth_range")->set_value(Value(0));
  db().support_constants.get("combat_points")->set_value(Value(2));
  // The raider at (3, 2) stands between the two and next to both, so weapons of range 1 share
  // exactly that tile. The far raider is beyond the reach of either.
  auto alden = add_unit("Alden", "player", Point{2, 2});
  auto brisa = add_unit("Brisa", "player", Point{4, 2});
  auto raider = add_unit("raider", "enemy", Point{3, 2});
  auto far_raider = add_unit("far_raider", "enemy", Point{8, 8});
  weapon(*alden, 1, 1);
  const std::vector<UnitNidPair> none;
  const std::vector<UnitNidPair> pair = {{"Alden", "Brisa"}};
  EXPECT_EQ(increment_team_end_turn_supports("player"), none) << "Brisa has no weapon";
  weapon(*brisa, 1, 1);
  // Set before the checks that expect a gain, so they also show that a spent attack does not cost
  // the pair its support.
  brisa->set_has_attacked(true);
  EXPECT_EQ(increment_team_end_turn_supports("player"), pair) << "both reach the raider";
  EXPECT_EQ(increment_end_combat_supports(*alden, far_raider.get()), none) << "Brisa cannot reach that target";
  EXPECT_EQ(increment_end_combat_supports(*alden, raider.get()), pair);
  g.leave(*raider);
  // Both can still attack (3, 2), but nobody stands there now, so a shared tile alone earns
  // nothing.
  EXPECT_EQ(increment_team_end_turn_supports("player"), none) << "no enemy on the shared tile";
}

TEST_F(TargetSystemTest, StrikePartnersFollowThePairUpRulesAndTheBestScore) {
  open_level(8, 8);
  // The attacker at (3, 3) has helpers above and to its left, and the defender at (3, 4) has one
  // below. Each side can thus find a partner next to its own fighter, and all of them carry a
  // weapon.
  auto attacker = add_unit("attacker", "player", Point{3, 3});
  auto defender = add_unit("defender", "enemy", Point{3, 4});
  auto up = add_unit("up", "player", Point{3, 2});
  auto left = add_unit("left", "player", Point{2, 3});
  auto guard = add_unit("guard", "enemy", Point{3, 5});
  auto sword = weapon(*attacker, 1, 1);
  weapon(*defender, 1, 1);
  weapon(*up, 1, 1);
  weapon(*left, 1, 1);
  weapon(*guard, 1, 1);
  using Pair = std::pair<UnitObject*, UnitObject*>;
  EXPECT_EQ(targets.find_strike_partners(attacker.get(), defender.get(), sword.get()), Pair(nullptr, nullptr))
      << "pair-up off";
  db().constants.get("pairup")->set_value(true);
  EXPECT_EQ(targets.find_strike_partners(attacker.get(), defender.get(), sword.get()), Pair(up.get(), guard.get()))
      << "equal scores: the first in up, left, right, down";
  // The target is now a unit of the attacker's own side, so no partner is looked for on either
  // side even though pair-up is on.
  EXPECT_EQ(targets.find_strike_partners(attacker.get(), up.get(), sword.get()), Pair(nullptr, nullptr))
      << "allies do not fight";

  // The hit chance is the same for both helpers, so damage decides: left with 5 beats up with 3,
  // although up comes first in the order of neighbours.
  install_combat_calcs(std::make_unique<FixedFigures>(std::map<NID, int>{{"up", 3}, {"left", 5}}, 150));
  // Only the attacker's partner is compared, because the guard has no damage figure in this table.
  EXPECT_EQ(targets.find_strike_partners(attacker.get(), defender.get(), sword.get()).first, left.get())
      << "the higher damage x accuracy";
  install_combat_calcs(std::make_unique<FixedFigures>(std::map<NID, int>{{"up", 3}, {"left", 5}}, -20));
  EXPECT_EQ(targets.find_strike_partners(attacker.get(), defender.get(), sword.get()).first, up.get())
      << "accuracy clamps to 0: every score is 0 and the first wins";

  // With this constant on, the player's attacker keeps its helper while the guard no longer
  // assists the defender.
  db().constants.get("player_pairup_only")->set_value(true);
  EXPECT_EQ(targets.find_strike_partners(attacker.get(), defender.get(), sword.get()), Pair(up.get(), nullptr))
      << "the enemy's partner is dropped";
  db().constants.get("player_pairup_only")->set_value(false);
  db().constants.get("pairup")->set_value(false);
}

}  // namespace
}  // namespace qv::test
