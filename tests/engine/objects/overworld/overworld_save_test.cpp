// The overworlds travel in the game's save: what is kept and what is not,
// saves that lack parts, and a save the check refuses.

#include <gtest/gtest.h>

#include "engine/game/demo_save_fixture.h"
#include "engine/game/save_check.h"
#include "engine/objects/overworld/overworld_object.h"

namespace qv {
namespace {

// Each test brings the demo game to its first turn, saves it, often edits the saved value, and
// then checks or loads the result.
class OverworldSaveTest : public test::DemoSaveFixture {
 protected:
  // Looks the overworld up anew on each call. Loading rebuilds the game, so the tests call this
  // again after reload instead of keeping an earlier reference.
  OverworldObject& brisen() { return **g.overworld_registry().find("brisen"); }

  // Saves, checks and loads the state as a load from a slot does.
  void reload(const Value& state) {
    // What gets loaded is the state that the check hands back, not the one passed in, and the game
    // is built anew first so that nothing set before the save can linger.
    const CheckedSave checked = check_save(state);
    ASSERT_TRUE(checked.loadable()) << checked.fault;
    g.build_new();
    g.load(checked.state);
  }

  // Returns a reference into the given state, so an edit through it changes the save that is
  // loaded later. It takes the first overworld in the list to be the right one.
  static Value& saved_brisen(Value& state) { return state.find("overworlds")->items()[0]; }
};

// A party entity comes back standing on its node. A unit entity comes back with its free position
// but without the node it was given.
TEST_F(OverworldSaveTest, SaveAndLoadKeepTheOverworldsStateWhileAUnitEntityLosesItsNode) {
  play(Moment::TurnOne);
  OverworldObject& world = brisen();
  world.enabled_nodes = {"eastmarch", "hillpass"};
  world.enabled_roads = {"(4, 14)-(12, 6)"};
  world.node_properties["hillpass"] = {"IS_NEXT_LEVEL", "Visited"};
  // Only "secret" is added here; "visit" in the same table is left as it was, and the check after
  // loading finds both.
  world.enabled_menu_options["capital"]["secret"] = true;
  world.visible_menu_options["capital"]["visit"] = false;
  world.selected_party_nid = "Eastern Guard";
  (*world.overworld_entities.find("Eastern Guard"))->on_node = "hillpass";
  // The fractions in the position would be lost if it were saved as a whole tile.
  auto scout = OverworldEntityObject::from_unit_prefab("scout", Vec2(3.5, 7.25), "Alden", "other");
  // Set so that its absence after loading means something; a scout that never had a node would
  // prove nothing.
  scout->on_node = "capital";
  world.overworld_entities.put("scout", scout);

  reload(g.save().first);
  OverworldObject& loaded = brisen();
  EXPECT_EQ(loaded.enabled_nodes, (std::set<NID>{"eastmarch", "hillpass"}));
  EXPECT_EQ(loaded.enabled_roads, (std::set<NID>{"(4, 14)-(12, 6)"}));
  EXPECT_EQ(loaded.node_properties.at("hillpass"), (std::set<std::string>{"IS_NEXT_LEVEL", "Visited"}));
  EXPECT_TRUE(loaded.enabled_menu_options.at("capital").at("secret"));
  EXPECT_TRUE(loaded.enabled_menu_options.at("capital").at("visit"));
  EXPECT_FALSE(loaded.visible_menu_options.at("capital").at("visit"));
  EXPECT_EQ(loaded.selected_party_nid, NID("Eastern Guard"));
  // One entity for each of the demo's two parties, and the scout.
  ASSERT_EQ(loaded.overworld_entities.size(), 3u);
  EXPECT_EQ((*loaded.overworld_entities.find("Vanguard"))->dtype, OverworldEntityTypes::PARTY);
  const auto& guard = *loaded.overworld_entities.find("Eastern Guard");
  EXPECT_EQ(guard->dtype, OverworldEntityTypes::PARTY);
  EXPECT_EQ(guard->dnid, "Eastern Guard");
  EXPECT_EQ(guard->team, "player");
  EXPECT_EQ(guard->on_node, NID("hillpass"));
  // The test gave the party a node and no position. It shows at (12, 6), one end of the road
  // enabled above.
  EXPECT_EQ(guard->display_position(), Vec2(12, 6));
  const auto& loaded_scout = *loaded.overworld_entities.find("scout");
  EXPECT_EQ(loaded_scout->dtype, OverworldEntityTypes::UNIT);
  EXPECT_EQ(loaded_scout->dnid, "Alden");
  EXPECT_EQ(loaded_scout->team, "other");
  // The node "capital" is gone, so the scout shows at the position it was created with.
  EXPECT_EQ(loaded_scout->on_node, std::nullopt);
  EXPECT_EQ(loaded_scout->display_position(), Vec2(3.5, 7.25));
  ASSERT_TRUE(loaded.tilemap);
  EXPECT_EQ(loaded.tilemap->nid, "brisen_world");
}

// Order is checked for the overworld and for a single entity. The kind of an entity is written as
// the member's name, "PARTY", and not as a number.
TEST_F(OverworldSaveTest, TheSavedFormsKeepTheirKeyOrderAndNameKindsByMember) {
  play(Moment::TurnOne);
  const Value state = g.save().first;
  const Value& saved = state.find("overworlds")->items().at(0);
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved.as_dict().entries) keys.push_back(key.as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"tilemap", "enabled_nodes", "enabled_roads", "prefab_nid",
                                            "overworld_entities", "selected_party_nid", "node_properties",
                                            "enabled_menu_options", "visible_menu_options"}));
  const Value& entity = saved.find("overworld_entities")->items().at(0);
  keys.clear();
  for (const auto& [key, value] : entity.as_dict().entries) keys.push_back(key.as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"nid", "dtype", "dnid", "on_node_nid", "position", "team"}));
  EXPECT_EQ(entity.get("dtype"), Value("PARTY"));
}

// The two gaps are treated differently: a missing party entity is made again because the game
// still has the party, while a missing table simply stays empty.
TEST_F(OverworldSaveTest, APartyOrTableTheSaveLacksComesBackFreshOrEmpty) {
  play(Moment::TurnOne);
  // Gives the table an entry before saving, so that it is empty after loading only because the
  // save lost it.
  brisen().node_properties["eastmarch"] = {"IS_NEXT_LEVEL"};
  Value state = g.save().first;
  Value& saved = saved_brisen(state);
  saved.find("overworld_entities")->items().clear();
  for (const char* key : {"node_properties", "enabled_menu_options", "visible_menu_options"}) saved.erase(Value(key));

  reload(state);
  OverworldObject& loaded = brisen();
  ASSERT_TRUE(loaded.overworld_entities.contains("Eastern Guard"));
  // The new entity starts off the map's nodes, since the node was known only to the erased record.
  EXPECT_EQ((*loaded.overworld_entities.find("Eastern Guard"))->on_node, std::nullopt);
  EXPECT_TRUE(loaded.node_properties.empty());
  EXPECT_TRUE(loaded.enabled_menu_options.empty());
  EXPECT_TRUE(loaded.visible_menu_options.empty());
}

// The save's list is emptied, yet the database still has the overworld. The node enabled
// beforehand must not reappear, which shows that the object was made anew.
TEST_F(OverworldSaveTest, ADatabaseOverworldTheSaveLacksIsBuiltFresh) {
  play(Moment::TurnOne);
  brisen().enabled_nodes = {"eastmarch"};
  Value state = g.save().first;
  state.find("overworlds")->items().clear();
  reload(state);
  ASSERT_TRUE(g.overworld_registry().contains("brisen"));
  EXPECT_TRUE(brisen().enabled_nodes.empty());
}

// Checking alone is enough to refuse the save, so the test never loads it.
TEST_F(OverworldSaveTest, AnUnknownEntityKindRefusesTheSave) {
  play(Moment::TurnOne);
  Value state = g.save().first;
  saved_brisen(state).find("overworld_entities")->items()[0].set_item(Value("dtype"), Value("ELF"));
  const CheckedSave checked = check_save(state);
  EXPECT_FALSE(checked.loadable());
  // The fault starts with the path to the bad value, list indices included, so it can be found in
  // a large save.
  EXPECT_NE(checked.fault.find("overworlds[0].overworld_entities[0].dtype: Unknown OverworldEntityType"),
            std::string::npos)
      << checked.fault;
}

}  // namespace
}  // namespace qv
