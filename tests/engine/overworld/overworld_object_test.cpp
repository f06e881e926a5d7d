// Overworld objects: the entity factories and their fallbacks, where an
// entity is shown, what it shows, road lengths and keys.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/overworld/road_object.h"
#include "engine/overworld/overworld_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::LogCapture;

// Builds overworld entities and roads directly, with no manager and no clock, and checks what they
// report from the database, the unit registry and their own fields. The factories keep the nid
// they were asked for even when a fallback supplies what is shown, and a position is looked for in
// several places in turn. The shared base supplies the demo database, the registry and fresh
// worlds.
class OverworldObjectTest : public test::OverworldFixture {};

TEST_F(OverworldObjectTest, AFreshBrisenHasItsPartyNowhereNothingRevealedAndTheDatabaseOptionFlags) {
  const auto brisen = fresh("brisen");
  ASSERT_TRUE(brisen->tilemap);
  EXPECT_EQ(brisen->tilemap->width, 30);
  EXPECT_EQ(brisen->tilemap->height, 20);
  ASSERT_EQ(brisen->overworld_entities.size(), 1u);
  const auto& guard = *brisen->overworld_entities.find("Eastern Guard");
  EXPECT_EQ(guard->dtype, OverworldEntityTypes::PARTY);
  EXPECT_EQ(guard->dnid, "Eastern Guard");
  EXPECT_EQ(guard->team, "player");
  EXPECT_EQ(guard->on_node, std::nullopt);
  // With no stored position, no avatar position and no node, there is nothing left to take a
  // position from.
  EXPECT_EQ(guard->display_position(), std::nullopt);
  EXPECT_EQ(guard->shown_unit_nid(), "Alden");
  EXPECT_TRUE(brisen->enabled_nodes.empty());
  EXPECT_TRUE(brisen->enabled_roads.empty());
  EXPECT_TRUE(brisen->node_properties.empty());
  EXPECT_EQ(brisen->selected_party_nid, std::nullopt);
  // Nodes without options still have an entry, an empty one. Both maps start from the same
  // database flags, so "secret" begins neither enabled nor visible.
  const MenuOptionFlags enabled{{"eastmarch", {}}, {"hillpass", {}}, {"capital", {{"visit", true}, {"secret", false}}}};
  EXPECT_EQ(brisen->enabled_menu_options, enabled);
  EXPECT_EQ(brisen->visible_menu_options, enabled);
}

TEST_F(OverworldObjectTest, FactoriesFallBackToTheFirstPartyOrUnitWithTheirErrors) {
  LogCapture log;
  // With no registry the leader has to come from the database. The entity keeps the missing
  // party's name as its dnid and borrows only the default party's leader, Alden.
  const auto lost_party = OverworldEntityObject::from_party_prefab(NID("capital"), "Lost Band", nullptr);
  EXPECT_EQ(lost_party->nid, "Lost Band");
  EXPECT_EQ(lost_party->dnid, "Lost Band");
  EXPECT_EQ(lost_party->on_node, NID("capital"));
  EXPECT_EQ(lost_party->shown_unit_nid(), "Alden");
  EXPECT_TRUE(log.contains("OverworldEntityObject cannot find party Lost Band, using default party Eastern Guard"));

  // Team and dnid stay as given; only the unit shown is replaced, by the first one in the
  // database.
  const auto lost_unit = OverworldEntityObject::from_unit_prefab("ghost", Vec2(1, 2), "Nobody", "enemy");
  EXPECT_EQ(lost_unit->dtype, OverworldEntityTypes::UNIT);
  EXPECT_EQ(lost_unit->dnid, "Nobody");
  EXPECT_EQ(lost_unit->team, "enemy");
  EXPECT_EQ(lost_unit->shown_unit_nid(), db().units[0].nid);
  EXPECT_TRUE(log.contains("OverworldEntityObject cannot find unit Nobody, using default unit " + db().units[0].nid));

  // A unit object of the registry shows that unit on its team; a unit the
  // registry lacks is tried as a database unit on the player team.
  auto vesk = std::make_shared<UnitObject>("Vesk");
  // The factory takes no team for a registry unit, so the team is read from the unit object and
  // has to be set before the token is made.
  vesk->team = "enemy";
  units.put("Vesk", vesk);
  const auto shown = OverworldEntityObject::from_unit_object("vesk token", Vec2(3.5, 7.25), "Vesk", units);
  EXPECT_EQ(shown->dtype, OverworldEntityTypes::UNIT_OBJ);
  EXPECT_EQ(shown->team, "enemy");
  // The very same object is shared, not a copy, so later changes to the unit show on its token.
  EXPECT_EQ(shown->shown_unit_object(), vesk);
  // Alden is not in the registry yet. Registering him before this line would give a UNIT_OBJ and
  // no fallback message.
  const auto tried = OverworldEntityObject::from_unit_object("alden token", std::nullopt, "Alden", units);
  EXPECT_EQ(tried->dtype, OverworldEntityTypes::UNIT);
  EXPECT_EQ(tried->team, "player");
  EXPECT_TRUE(log.contains("OverworldEntityObject cannot find unit Alden, trying prefab..."));

  // A party's leader comes from the registry when it holds the leader.
  auto alden = std::make_shared<UnitObject>("Alden");
  units.put("Alden", alden);
  // The same party showed a database unit above when it had no registry; with one that holds
  // Alden, the registered object is used.
  EXPECT_EQ(OverworldEntityObject::from_party_prefab(std::nullopt, "Eastern Guard", &units)->shown_unit_object(), alden);
}

TEST_F(OverworldObjectTest, DisplayPositionFallsFromStoredToFakeToTheNodeToNothing) {
  // "hillpass" also stands in a later overworld, elsewhere: the first one wins.
  add_overworld(R"json({"nid": "other", "name": "Other", "overworld_nodes": [
      {"nid": "hillpass", "name": "Elsewhere", "pos": [1, 1]}], "map_paths": {}})json");
  // Only the node is set, so the position is that of hillpass in the first overworld, (12, 6), and
  // not the later (1, 1).
  const auto entity = OverworldEntityObject::from_party_prefab(NID("hillpass"), "Eastern Guard", nullptr);
  test::RecordingAvatar& avatar = record(*entity);
  EXPECT_EQ(entity->display_position(), Vec2(12, 6));
  // The avatar's position beats the node's, and the stored one set next beats both.
  avatar.fake = Vec2(5, 5);
  EXPECT_EQ(entity->display_position(), Vec2(5, 5));
  entity->set_display_position(Vec2(0, 0));
  EXPECT_EQ(entity->display_position(), Vec2(0, 0));  // (0, 0) is a position too
  entity->set_display_position(std::nullopt);
  avatar.fake.reset();
  // The stored and avatar positions are cleared first, so the node is the last source left, and no
  // overworld has one of this name.
  entity->on_node = "nowhere";
  EXPECT_EQ(entity->display_position(), std::nullopt);
}

TEST_F(OverworldObjectTest, PrefabIsThePartyOrUnitRecordAndRefusesOtherKinds) {
  const auto party = OverworldEntityObject::from_party_prefab(std::nullopt, "Eastern Guard", nullptr);
  // Compares addresses: the prefab is the database's own record, not a copy of it.
  EXPECT_EQ(std::get<const PartyPrefab*>(party->prefab()), db().parties.get("Eastern Guard"));
  const auto unit = OverworldEntityObject::from_unit_prefab("a", std::nullopt, "Alden", "player");
  EXPECT_EQ(std::get<const UnitPrefab*>(unit->prefab()), db().units.get("Alden"));
  // Set by hand on a unit entity, as the kind alone decides which table prefab() looks in.
  unit->dtype = OverworldEntityTypes::ENCOUNTER;
  EXPECT_THROW(unit->prefab(), UnknownEntityTypeError);
}

TEST_F(OverworldObjectTest, RoadLengthsAndKeys) {
  struct Case {
    std::vector<Point> points;
    double length;
  };
  // The lengths are sums of straight segments: 5 + 6 = 11 for the first road, 4 + 4 * sqrt(2) + 4
  // for the second. A single point has no segment and so no length.
  const Case cases[] = {
      {{{0, 0}, {3, 4}, {3, 10}}, 11},
      {{{4, 14}, {4, 10}, {8, 6}, {12, 6}}, 8 + 4 * std::sqrt(2.0)},
      {{{2, 2}}, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(RoadObject::from_prefab(c.points, "r").tile_length(), c.length) << c.points.size();
  EXPECT_TRUE(RoadObject::get_segments({{1, 1}}).empty());
  // The point with the smaller x comes first, and equal x is settled by y, so a road has the same
  // key from either end.
  EXPECT_EQ(OverworldPrefab::points_to_key({5, 2}, {3, 7}), "(3, 7)-(5, 2)");
  EXPECT_EQ(OverworldPrefab::points_to_key({3, 7}, {3, 2}), "(3, 2)-(3, 7)");
}

}  // namespace
}  // namespace qv
