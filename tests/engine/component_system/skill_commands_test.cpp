// The commands skills give a unit: extra abilities and combat arts, flat
// and by menu category, and the trial that finds an art's usable weapons.

#include "engine/actions/engine_actions.h"
#include "engine/component_system/skill_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/board_fixture.h"
#include "engine/board/target_system.h"
#include "engine/objects/model_fixture.h"
#include "engine/component_system/native_component.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "harness/test_support.h"

namespace qv::test {
namespace {

// #Class turns the class name into the spec's name, and the nid given here is the key by which
// learn() later finds the component.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// The art: its value names the skill the art puts in force.
struct Art : SkillComponent {
  QV_TEST_SPEC(Art, "combat_art")
  static inline int asked = 0;
  // Counts its calls, so a test can tell how many skills were asked. The count is static because
  // learn() makes the components and the tests hold no pointer to them.
  Value combat_art(UnitObject&) const {
    ++asked;
    return true;
  }
};
// Keeps the weapons whose nid is its value.
struct OnlyWeapon : SkillComponent {
  QV_TEST_SPEC(OnlyWeapon, "only_weapon")
  bool weapon_filter(UnitObject&, ItemObject* item) const { return item && item->nid == value().str(); }
};
struct Category : SkillComponent {
  QV_TEST_SPEC(Category, "category")
  std::string menu_category() const { return value().str(); }
};
// Inactive while its value is false.
struct Switch : SkillComponent {
  QV_TEST_SPEC(Switch, "switch")
  bool condition(UnitObject&, ItemObject*) const { return value().truthy(); }
};
// Offers an item named by its value, of the skill's nid.
struct Grants : SkillComponent {
  QV_TEST_SPEC(Grants, "grants")
  ItemObjectPtr extra_ability(UnitObject&) const {
    // The name comes from the value and the nid from the owning skill, so when two skills offer
    // the same name, the nid still tells whose item was kept.
    return std::make_shared<ItemObject>(skill ? skill->nid : "ability", value().str(), "");
  }
};
struct AlwaysGrants : SkillComponent {
  // Written out instead of using QV_TEST_SPEC because one flag differs: ignore_conditional lets
  // this component answer while a Switch on the same skill is false.
  static ComponentSpec spec() {
    ComponentSpec s{"AlwaysGrants", "always_grants", {}, {}, {}, ""};
    s.ignore_conditional = true;
    return s;
  }
  ItemObjectPtr extra_ability(UnitObject&) const {
    return std::make_shared<ItemObject>(skill ? skill->nid : "ability", value().str(), "");
  }
};
// Offers the bow the test hands it.
struct GrantsBow : SkillComponent {
  QV_TEST_SPEC(GrantsBow, "grants_bow")
  static inline ItemObjectPtr bow;
  ItemObjectPtr extra_ability(UnitObject&) const { return bow; }
};
// Logs "<hook> <unit>".
struct Stance : SkillComponent {
  QV_TEST_SPEC(Stance, "stance")
  static inline std::vector<std::string> calls;
  void on_activation(UnitObject& unit) const { calls.push_back("on " + unit.nid); }
  void on_deactivation(UnitObject& unit) const { calls.push_back("off " + unit.nid); }
};

#undef QV_TEST_SPEC

// Fighter stands at (0, 0) with a Sword and a Lance of range 1; an enemy
// stands two tiles away, out of reach unless "Reach" (+1 range) is in force.
class SkillCommandsTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    register_engine_actions(g.action_registry());
    // learn() uses the result of find() without a check, so a component has to be registered here
    // before a test names it.
    auto& skills = get_skill_components();
    register_native<Art>(skills);
    register_native<OnlyWeapon>(skills);
    register_native<Category>(skills);
    register_native<Switch>(skills);
    register_native<Grants>(skills);
    register_native<AlwaysGrants>(skills);
    register_native<Stance>(skills);
    register_native<GrantsBow>(skills);
    // The skills an Art may name. Reach widens a range of 1 to 2, just enough for the foe two
    // tiles away; Dull has no components, so an art naming it leaves the reach as it was.
    db().skills.restore(json_value(R"([
      {"nid": "Reach", "name": "Reach", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["modify_max_range", 1]]},
      {"nid": "Dull", "name": "Dull", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []}
    ])"));
    // Statics survive from one test to the next, so what an earlier test counted or logged is
    // dropped here.
    Art::asked = 0;
    Stance::calls.clear();
    make_level(std::vector<std::string>(3, "....."));
    fighter = add_unit("Fighter", "player", Point{0, 0});
    fighter->stats.set("MAG", 0);
    fighter->set_mana(0);
    add_unit("Foe", "enemy", Point{2, 0});
    sword = weapon("Sword");
    lance = weapon("Lance");
  }

  // Minimum and maximum range are both set to reach, so the weapon hits at exactly that distance:
  // a reach of 2 leaves out the adjacent tiles. An uncarried weapon is registered but not in the
  // fighter's inventory.
  std::shared_ptr<ItemObject> weapon(const std::string& nid, int reach = 1, bool carried = true) {
    std::vector<std::shared_ptr<ItemComponent>> parts;
    for (const auto& [component, value] : std::vector<std::pair<std::string, Value>>{
             {"weapon", {}}, {"target_enemy", {}}, {"min_range", reach}, {"max_range", reach}})
      parts.push_back(std::static_pointer_cast<ItemComponent>(get_item_components().find(component)->make(value)));
    auto made = std::make_shared<ItemObject>(nid, nid, "", std::nullopt, Point{}, Data<ItemComponent>(parts));
    made->point_components_at(made.get());
    g.register_item(made);
    if (carried) fighter->add_item(made);
    return made;
  }
  // A registered skill of those (component nid, value) parts, given to the fighter.
  std::shared_ptr<SkillObject> learn(const std::string& name, const std::vector<std::pair<std::string, Value>>& parts) {
    std::vector<std::shared_ptr<SkillComponent>> components;
    for (const auto& [nid, value] : parts)
      components.push_back(std::static_pointer_cast<SkillComponent>(get_skill_components().find(nid)->make(value)));
    auto made = std::make_shared<SkillObject>(name, name, "", std::nullopt, Point{}, Data<SkillComponent>(components));
    made->point_components_at(made.get());
    g.register_skill(made);
    fighter->add_skill(made);
    // The fighter's skills have just changed, so the game is told before a test asks anything that
    // may rest on an earlier answer.
    g.on_alter_game_state();
    return made;
  }
  static std::vector<std::string> names(const CombatArts& arts) { return arts.keys(); }

  std::shared_ptr<UnitObject> fighter;
  std::shared_ptr<ItemObject> sword, lance;
};

// Long Reach passes with the sword alone: range 1 plus 1 reaches the foe at distance 2, and the
// filter drops the lance, which would reach as well. The second half checks that the trial behind
// this answer leaves the fighter and the registry as they were.
TEST_F(SkillCommandsTest, AnArtNeedsAnActiveSkillAndAWeaponWithATargetWhileItsSkillIsInForce) {
  learn("Long Reach", {{"combat_art", Value("Reach")}, {"only_weapon", Value("Sword")}});
  learn("Blunt", {{"combat_art", Value("Dull")}});                                     // no target
  learn("Picky", {{"combat_art", Value("Reach")}, {"only_weapon", Value("Axe")}});   // no weapon
  learn("Asleep", {{"switch", Value(false)}, {"combat_art", Value("Reach")}});        // inactive
  const std::size_t registered = g.skill_registry().size();
  const std::vector<std::string> before = [&] {
    std::vector<std::string> nids;
    for (const auto& skill : fighter->all_skills()) nids.push_back(skill->nid);
    return nids;
  }();
  // A figure set by hand, so HP refilled or recomputed during the trial would show up below.
  fighter->set_hp(13);

  const CombatArts arts = skill_system::get_combat_arts(*fighter);
  EXPECT_EQ(names(arts), std::vector<std::string>{"Long Reach"});
  EXPECT_EQ(arts.find("Long Reach")->weapons, std::vector<std::shared_ptr<ItemObject>>{sword});

  EXPECT_EQ(g.skill_registry().size(), registered) << "the trial skills are gone from the registry";
  std::vector<std::string> after;
  for (const auto& skill : fighter->all_skills()) after.push_back(skill->nid);
  EXPECT_EQ(after, before);
  EXPECT_EQ(fighter->get_hp(), 13);
  EXPECT_EQ(fighter->get_mana(), 0);
  EXPECT_TRUE(g.target_system->get_valid_targets(*fighter, *sword).empty()) << "Reach is no longer in force";
  // Four skills carry an Art and the switch of Asleep is false, so 4 - 1 = 3 calls. The check
  // comes before the second opening, which could add to the count.
  EXPECT_EQ(Art::asked, 3) << "an inactive skill's art is not asked";

  skill_system::get_combat_arts(*fighter);
  EXPECT_EQ(g.skill_registry().size(), registered) << "nor after a second menu opening";
}

// Idle and Shout are both switched off, but only Shout still offers something, through
// always_grants. The keys follow the order in which the skills were learned, and a group exists
// only if a command falls in it.
TEST_F(SkillCommandsTest, CategoriesGroupTheSameCommandsAsTheFlatResult) {
  learn("Long Reach", {{"combat_art", Value("Reach")}, {"category", Value("Arts")}});
  learn("Wide Reach", {{"combat_art", Value("Reach")}});
  learn("Rally", {{"grants", Value("Rally")}, {"category", Value("Orders")}});
  learn("Idle", {{"category", Value("Empty")}, {"switch", Value(false)}, {"grants", Value("Nap")}});
  learn("Shout", {{"switch", Value(false)}, {"always_grants", Value("Shout")}});

  const ExtraAbilities flat = skill_system::get_extra_abilities(*fighter);
  EXPECT_EQ(flat.keys(), (std::vector<std::string>{"Rally", "Shout"}))
      << "an inactive skill offers only what ignores conditions";
  const ByCategory<ExtraAbilities> grouped = skill_system::get_categorized_extra_abilities(*fighter);
  EXPECT_EQ(grouped.keys(), (std::vector<std::string>{"Orders", "_uncategorized"})) << "no empty \"Empty\" group";
  EXPECT_EQ(grouped.find("Orders")->keys(), std::vector<std::string>{"Rally"});
  EXPECT_EQ(grouped.find("_uncategorized")->keys(), std::vector<std::string>{"Shout"});

  const ByCategory<CombatArts> arts = skill_system::get_categorized_combat_arts(*fighter);
  EXPECT_EQ(arts.keys(), (std::vector<std::string>{"Arts", "_uncategorized"}));
  EXPECT_EQ(names(*arts.find("Arts")), std::vector<std::string>{"Long Reach"});
  EXPECT_EQ(names(*arts.find("_uncategorized")), std::vector<std::string>{"Wide Reach"});
  // No filter limits Long Reach, so both carried weapons qualify, in the order SetUp gave them to
  // the fighter.
  EXPECT_EQ(arts.find("Arts")->find("Long Reach")->weapons, (std::vector<std::shared_ptr<ItemObject>>{sword, lance}));
}

// Both skills offer an item named Heal in the same category, so they collide in the flat result
// and in the grouped one. The kept item's nid shows that it came from New.
TEST_F(SkillCommandsTest, TheNewerSkillsAbilityOfANameWins) {
  learn("Old", {{"grants", Value("Heal")}, {"category", Value("Magic")}});
  learn("New", {{"grants", Value("Heal")}, {"category", Value("Magic")}});
  const ExtraAbilities flat = skill_system::get_extra_abilities(*fighter);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat.get("Heal")->nid, "New");
  EXPECT_EQ(skill_system::get_categorized_extra_abilities(*fighter).get("Magic").get("Heal")->nid, "New");
}

TEST_F(SkillCommandsTest, TheShownReachCountsExtraAbilitiesOnlyWhenAsked) {
  GrantsBow::bow = weapon("Bow", 2, false);
  learn("Archery", {{"grants_bow", {}}});
  const TargetSystem::Tiles own = {{1, 0}, {0, 1}};
  // The sword and lance give the two tiles at distance 1. The bow adds the map's tiles at exactly
  // 2, which are (0, 2), (1, 1) and (2, 0), for five in all.
  const TargetSystem::Tiles with_bow = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}};
  EXPECT_EQ(g.target_system->get_all_attackable_positions_weapons(*fighter, {{0, 0}}), own);
  db().constants.get("show_abilities")->set_value(true);
  EXPECT_EQ(g.target_system->get_all_attackable_positions_weapons(*fighter, {{0, 0}}), with_bow);
  // The foe stands at (2, 0), within the bow's reach, so an empty answer shows that the offered
  // bow was left out.
  EXPECT_EQ(g.target_system->get_all_weapon_targets(*fighter), TargetSystem::Tiles{})
      << "targets count only the inventory";
  // The constant and the static bow are both put back, so that neither carries over into a later
  // test.
  db().constants.get("show_abilities")->set_value(false);
  GrantsBow::bow = nullptr;
}

// Activation is given one skill, deactivation only the unit. Plain has no components and so adds
// no line, which leaves one line for each call.
TEST_F(SkillCommandsTest, SwitchingArtsCallsTheirSkillsComponents) {
  const auto stance = learn("Stance", {{"stance", {}}});
  learn("Plain", {});
  skill_system::activate_combat_art(*fighter, *stance);
  skill_system::deactivate_all_combat_arts(*fighter);
  EXPECT_EQ(Stance::calls, (std::vector<std::string>{"on Fighter", "off Fighter"}));
}

}  // namespace
}  // namespace qv::test
