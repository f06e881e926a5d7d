// The chapter clean-up on the demo's Prologue: the fallen revived or
// stripped by the mode, what a full clean-up forgets and keeps, carried
// units put down or let go, the turnwheel budget, and what the partial
// clean-up leaves in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/equations.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/geometry.h"

namespace qv::test {
namespace {

// Stages a chapter's end on level "0", runs the game's clean_up in full or in part, and reads
// units, registries and variables afterwards. Items and skills are followed by uid, noted
// beforehand, because the clean-up may move them or drop them from the registries. Tests that loop
// over cases call SetUp() again for each one, so that a case begins with a new game and a running
// level instead of what the last clean-up left. The fixture's helpers prepare a fallen unit and a
// carried one.
std::vector<UID> uids_of(const std::vector<std::shared_ptr<ItemObject>>& items) {
  std::vector<UID> out;
  for (const auto& item : items) out.push_back(item->uid);
  return out;
}

// Asks all_skills() by nid alone, so a skill counts whatever its source.
bool has_skill(const UnitObject& unit, const std::string& nid) {
  const auto skills = unit.all_skills();
  return std::any_of(skills.begin(), skills.end(), [&](const auto& skill) { return skill->nid == nid; });
}

class ChapterCleanUpTest : public ::testing::Test {
 protected:
  // The scratch folder first: the demo's cross-save records are read there.
  ScenarioFolder folder;
  // Members are built in declaration order and destroyed in reverse, so the folder is there before
  // the game and outlives it, and g binds to a game that already exists.
  DemoGame demo{DemoGame::Stores::working_folder};
  GameState& g = demo.game();

  void SetUp() override {
    g.build_new();
    g.start_level("0");
  }
  // Brisa falls: off the map, dead, tired.
  std::shared_ptr<UnitObject> fell_brisa() {
    auto brisa = g.get_unit("Brisa");
    g.leave(*brisa);
    brisa->dead = true;
    // Zero hit points and a fatigue of 3 give the clean-up something to reset; both are checked
    // afterwards, also for a unit that stays dead.
    brisa->set_hp(0);
    brisa->set_fatigue(3);
    return brisa;
  }

  // Alden carries Brisa, holding the "Rescue" skill she gave him.
  void alden_carries_brisa() {
    // The prefab goes into the database before AddSkill asks for the skill by its nid.
    db().skills.append(SkillPrefab("Rescue", "Rescue", "Carrying a unit."));
    auto alden = g.get_unit("Alden");
    auto brisa = g.get_unit("Brisa");
    g.leave(*brisa);
    // A carry has two halves, the traveler nid and the skill whose source is that traveler. Both
    // are set here, and the clean-up must undo both.
    alden->traveler = "Brisa";
    action::apply(std::make_shared<AddSkill>(game(), alden, NID("Rescue"), brisa, Value("Brisa"), SourceType::TRAVELER));
    ASSERT_TRUE(has_skill(*alden, "Rescue"));
  }
};

TEST_F(ChapterCleanUpTest, TheFallenAreRevivedOrStrippedByModeAndConstant) {
  struct Case {
    bool permadeath;
    bool convoy_on_death;
    std::optional<NID> party;  // Brisa's party; a party not built yet is made
    bool stays_dead;
    bool items_to_convoy;
  };
  // Permadeath decides first: without it Brisa is revived and keeps her items even with
  // convoy_on_death on. With it she stays dead, and the constant alone decides whether her items
  // move to the convoy.
  const std::vector<Case> cases = {
      {false, true, std::nullopt, false, false},
      {true, true, std::nullopt, true, true},
      {true, true, NID("Stragglers"), true, true},
      {true, false, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(::testing::Message() << "permadeath " << c.permadeath << ", convoy_on_death " << c.convoy_on_death);
    g.current_mode->permadeath = c.permadeath;
    db().constants.get("convoy_on_death")->set_value(Value(c.convoy_on_death));
    auto brisa = fell_brisa();
    if (c.party) brisa->party = c.party;
    const std::vector<UID> carried = uids_of(brisa->items);
    // With no items the convoy comparisons below would hold whatever the clean-up did.
    ASSERT_FALSE(carried.empty());

    g.clean_up();
    ASSERT_EQ(g.get_unit("Brisa"), brisa);
    EXPECT_EQ(brisa->dead, c.stays_dead);
    // The expected value is her maximum, held to 1000: a maximum of 20 gives 20, one of 1200 would
    // give 1000.
    EXPECT_EQ(brisa->get_hp(), std::min(brisa->get_max_hp(), 1000));
    EXPECT_EQ(brisa->get_fatigue(), 0);
    // The party is looked up by the nid she carries, so in the "Stragglers" case the items must be
    // in that party's convoy.
    const auto convoy = uids_of(g.get_party(brisa->party).convoy);
    EXPECT_EQ(convoy, c.items_to_convoy ? carried : std::vector<UID>{});
    EXPECT_EQ(uids_of(brisa->items), c.items_to_convoy ? std::vector<UID>{} : carried);
  }
}

TEST_F(ChapterCleanUpTest, AFullCleanUpForgetsTheLevelButKeepsWhatOutlivesIt) {
  // This pointer keeps the unit object alive through the clean-up, so a null from get_unit later
  // means the registry let go of it.
  const auto bandit = g.get_unit("101");
  ASSERT_FALSE(bandit->persistent);
  const std::vector<UID> bandit_items = uids_of(bandit->items);
  std::vector<UID> bandit_skills;
  for (const auto& skill : bandit->all_skills()) bandit_skills.push_back(skill->uid);

  // A pack in the convoy with an ownerless sub-item, and a stray item.
  const ItemPrefab& sword = *db().items.get("Iron Sword");
  auto pack = ItemObject::from_prefab(sword);
  auto inner = ItemObject::from_prefab(sword);
  // The link is made on both sides: the pack lists the inner item by pointer and by uid, and the
  // inner item names its parent.
  pack->subitems.push_back(inner);
  pack->subitem_uids.push_back(inner->uid);
  inner->parent_item = pack;
  g.register_item(pack);
  // Lying in the convoy is what sets the pack apart from the stray, which is registered the same
  // way but held by nobody and so goes.
  g.party().convoy.push_back(pack);
  auto stray = ItemObject::from_prefab(sword);
  g.register_item(stray);
  // A skill whose owner is not registered.
  auto orphan = SkillObject::from_prefab(*db().skills.get("Canto"));
  orphan->owner_nid = "Ghost";
  g.register_skill(orphan);
  g.level_vars.set("seen", Value(true));

  // The capture must be in place before the clean-up, which logs the missing owner while it runs.
  LogCapture log;
  g.clean_up();
  EXPECT_TRUE(log.contains("Unable to find owner Ghost in unit_registry"));
  EXPECT_EQ(g.get_unit("101"), nullptr);
  for (UID uid : bandit_items) EXPECT_EQ(g.get_item(uid), nullptr) << uid;
  for (UID uid : bandit_skills) EXPECT_EQ(g.get_skill(uid), nullptr) << uid;
  EXPECT_EQ(g.get_skill(orphan->uid), nullptr);
  EXPECT_NE(g.get_item(pack->uid), nullptr);
  EXPECT_NE(g.get_item(inner->uid), nullptr);
  EXPECT_EQ(g.get_item(stray->uid), nullptr);
  const auto alden = g.get_unit("Alden");
  ASSERT_NE(alden, nullptr);
  for (const auto& item : alden->items) EXPECT_NE(g.get_item(item->uid), nullptr);
  // Alden stays registered with his items but loses his place on the map.
  EXPECT_FALSE(alden->position);
  EXPECT_EQ(g.level(), nullptr);
  EXPECT_TRUE(g.region_registry().empty());
  EXPECT_TRUE(g.terrain_status_registry().empty());
  EXPECT_FALSE(g.level_vars.contains("seen"));
  EXPECT_EQ(g.turncount, 0);
}

// An aura's child skill lasts as long as the aura's owner: kept when that
// owner stays even though the unit it was lent to goes, dropped when the
// owner goes even though the unit it was lent to stays.
TEST_F(ChapterCleanUpTest, AnAuraChildSkillLastsAsLongAsItsParentsOwner) {
  struct Case {
    const char* parent_owner;
    const char* lent_to;
    bool kept;
  };
  // By the child's own owner_nid both results would be reversed: lent to the non-persistent "101"
  // it would go, lent to Alden it would stay. The owner of the parent skill decides instead.
  for (const Case& c : {Case{"Alden", "101", true}, Case{"101", "Alden", false}}) {
    SetUp();
    SCOPED_TRACE(c.parent_owner);
    const auto owner = g.get_unit(c.parent_owner);
    action::apply(std::make_shared<AddSkill>(game(), owner, NID("Inspire")));
    std::shared_ptr<SkillObject> inspire;
    for (const auto& skill : owner->skills())
      if (skill->nid == "Inspire") inspire = skill;
    ASSERT_NE(inspire, nullptr);
    const std::shared_ptr<SkillObject> child = inspire->subskill;
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->nid, "Inspired");
    ASSERT_EQ(g.get_skill(child->uid), child);
    // Stands in for the aura reaching another unit: only the child's owner changes, while Inspire
    // stays with the unit it was added to.
    child->owner_nid = c.lent_to;

    g.clean_up();
    EXPECT_EQ(g.get_skill(inspire->uid) != nullptr, c.kept);
    EXPECT_EQ(g.get_skill(child->uid) != nullptr, c.kept);
  }
}

TEST_F(ChapterCleanUpTest, ACarrierEndsTheChapterCarryingNothing) {
  for (const bool full : {true, false}) {
    SetUp();
    SCOPED_TRACE(full ? "full" : "partial");
    alden_carries_brisa();
    g.clean_up(full);
    const auto alden = g.get_unit("Alden");
    const auto brisa = g.get_unit("Brisa");
    EXPECT_FALSE(alden->traveler);
    EXPECT_FALSE(has_skill(*alden, "Rescue"));
    // A full clean-up takes units off the map, so only the partial one has tiles to compare.
    if (full) continue;
    ASSERT_TRUE(brisa->position);
    EXPECT_EQ(calculate_distance(*brisa->position, *alden->position), 1);
    EXPECT_EQ(g.board->get_unit(brisa->position), brisa.get());
  }
}

TEST_F(ChapterCleanUpTest, TheTurnwheelBudgetAndThePartialCleanUpsKeepings) {
  // No maximum gives -1, while a maximum of 0 stays 0, so a zero that is set is not taken for a
  // missing one.
  const std::vector<std::pair<std::optional<int>, int>> budgets = {{3, 3}, {std::nullopt, -1}, {0, 0}};
  for (const auto& [max_uses, expected] : budgets) {
    for (const bool full : {true, false}) {
      SetUp();
      // Set only when the case has a value. SetUp() must have dropped the 3 of the first case, or
      // the second would not end on -1.
      if (max_uses) g.game_vars.set("_max_turnwheel_uses", Value(*max_uses));
      g.clean_up(full);
      EXPECT_EQ(g.game_vars.get("_current_turnwheel_uses"), Value(expected)) << full;
    }
  }

  SetUp();
  g.turncount = 5;
  g.level_vars.set("seen", Value(true));
  // Pairs each nid with its tile in the order of units(), so the comparison also notices a changed
  // order.
  std::vector<std::pair<NID, std::optional<Point>>> tiles;
  for (const auto& unit : g.units()) tiles.emplace_back(unit->nid, unit->position);
  const std::size_t regions = g.region_registry().size();
  g.clean_up(false);
  std::vector<std::pair<NID, std::optional<Point>>> after;
  for (const auto& unit : g.units()) after.emplace_back(unit->nid, unit->position);
  EXPECT_EQ(after, tiles);
  EXPECT_EQ(g.region_registry().size(), regions);
  EXPECT_NE(g.level(), nullptr);
  EXPECT_TRUE(g.level_vars.get("seen").truthy());
  // The partial clean-up puts the count back to 1, from 5 here; the full one leaves 0.
  EXPECT_EQ(g.turncount, 1);
}

}  // namespace
}  // namespace qv::test
