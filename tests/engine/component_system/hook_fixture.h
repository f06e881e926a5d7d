/*
 * Supplies the fixture and the small item and skill components that the dispatch tests assemble
 * into items, skills and units. Most components answer with the value they were made with, so a
 * test picks an answer by picking that value; the effect hooks append to one shared call log
 * instead. The log and the gate switches are statics that outlive a single test, so SetUp puts
 * them back before each one. The builders bind components to their owner before handing it out.
 */
#pragma once
// Small fixtures for the hook dispatch tests: items and skills built from
// test component classes whose answers come from their values, a call log
// the effect hooks write to, and units with an epoch running.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_component.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/epoch.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "harness/make_component.h"

namespace qv::test {

// Every effect hook of the test classes appends "<component nid>.<hook>".
inline std::vector<std::string>& hook_calls() {
  // Being a local static of an inline function, this is one log for the whole program, whichever
  // source file writes to it. Tests that check several dispatches in a row clear it in between.
  static std::vector<std::string> calls;
  return calls;
}

// A value that is not an integer turns into no answer, while an integer 0 stays a real answer of
// 0.
inline std::optional<int> int_answer(const Component& c) {
  return c.value().is_int() ? std::optional<int>(static_cast<int>(c.value().as_int())) : std::nullopt;
}

// Builds a spec from the class name as text and the nid, leaving the rest empty. It is undefined
// after the last component, so a test file can define a macro of the same name.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// --- Item components ---
struct AnswersNumTargets : ItemComponent {
  QV_TEST_SPEC(AnswersNumTargets, "answers_num_targets")
  std::optional<int> num_targets(UnitObject*, ItemObject*) const { return int_answer(*this); }
};
struct SilentHelpName : ItemComponent {
  // The hook exists but answers nothing, which differs from having no component: the bare item
  // gets the default false, this one gives nullopt.
  QV_TEST_SPEC(SilentHelpName, "silent_help_name")
  std::optional<bool> show_item_name_in_help_dlg(UnitObject*, ItemObject*) const { return std::nullopt; }
};
struct NoAlert : ItemComponent {
  QV_TEST_SPEC(NoAlert, "no_alert")
  bool alerts_when_broken(UnitObject*, ItemObject*) const { return false; }
};
struct EquipCounter : ItemComponent {
  QV_TEST_SPEC(EquipCounter, "equip_counter")
  void on_equip_item(UnitObject*, ItemObject* item) const {
    // Logs the item passed in, not the component's owner, so a test can see which item dispatch
    // put in place.
    hook_calls().push_back(value().str() + ".on_equip_item@" + (item ? item->nid : "none"));
  }
};
struct TypeOf : ItemComponent {
  QV_TEST_SPEC(TypeOf, "type_of")
  std::optional<NID> weapon_type(UnitObject*, ItemObject*) const { return value().str(); }
};
struct AddsDamage : ItemComponent {
  QV_TEST_SPEC(AddsDamage, "adds_damage")
  Value modify_damage(UnitObject*, ItemObject*) const { return value(); }
};
struct ItemBonus : ItemComponent {
  // Hands back the whole map, as a dict or as a list of [stat, amount] pairs; the caller picks the
  // stat out of it.
  QV_TEST_SPEC(ItemBonus, "item_bonus")
  const Value& stat_change(const UnitObject&) const { return value(); }
};
struct WeaponFlag : ItemComponent {
  QV_TEST_SPEC(WeaponFlag, "weapon_flag")
  bool is_weapon(UnitObject*, ItemObject*) const { return true; }
};

// --- Skill components ---
struct Sight : SkillComponent {
  QV_TEST_SPEC(Sight, "sight")
  Value sight_range(UnitObject&) const { return value(); }
};
struct AlwaysSight : SkillComponent {
  static ComponentSpec spec() {
    ComponentSpec s{"AlwaysSight", "always_sight", {}, {}, {}, ""};
    // Sight gives the same answer without this flag, so comparing the two isolates its effect.
    s.ignore_conditional = true;
    return s;
  }
  Value sight_range(UnitObject&) const { return value(); }
};
// The two hooks log different names, so a test can tell which of them ran and in what order.
struct Upkeeper : SkillComponent {
  QV_TEST_SPEC(Upkeeper, "upkeeper")
  void on_upkeep(ActionList&, PlaybackList&, UnitObject&) const { hook_calls().push_back("upkeeper.on_upkeep"); }
  void on_upkeep_unconditional(ActionList&, PlaybackList&, UnitObject&) const {
    hook_calls().push_back("upkeeper.on_upkeep_unconditional");
  }
};
// Active while the flag is set; counts its tests.
struct Gate : SkillComponent {
  QV_TEST_SPEC(Gate, "gate")
  static inline bool open = false;
  // Shared by every Gate, so it counts tests of the condition across all skills that carry one.
  static inline int asked = 0;
  bool condition(UnitObject&, ItemObject*) const {
    ++asked;
    return open;
  }
};
// Active while the unit's equipped weapon is a weapon: asks an item hook
// of the unit from inside the lending test.
struct WeaponGate : SkillComponent {
  QV_TEST_SPEC(WeaponGate, "weapon_gate")
  static inline int asked = 0;
  static inline bool fail = false;
  bool condition(UnitObject& unit, ItemObject* item) const {
    // Counted before the throw below, so a failing test of the condition shows up in the count
    // too.
    ++asked;
    if (fail) throw std::runtime_error("gate broke");
    // Passes the unit rather than null, because only a dispatch with a unit takes in components
    // lent by skills.
    return item_system::is_weapon(&unit, unit.equipped_weapon.get());
  }
};
// Lends the components it was made with.
struct Lender : SkillComponent {
  QV_TEST_SPEC(Lender, "item_override")
  ItemComponentList lent;
  // Returns a copy of the list; a test fills lent after making the component, since the
  // constructor value plays no part here.
  ItemComponentList get_components(UnitObject&) const { return lent; }
};
struct AllyAnswer : SkillComponent {
  QV_TEST_SPEC(AllyAnswer, "ally_answer")
  bool check_ally(UnitObject&, UnitObject*) const { return value().truthy(); }
};
struct NoTrade : SkillComponent {
  QV_TEST_SPEC(NoTrade, "no_trade_flag")
  bool no_trade(UnitObject&) const { return true; }
};
struct Bonus : SkillComponent {
  QV_TEST_SPEC(Bonus, "bonus")
  const Value& stat_change(const UnitObject&) const { return value(); }
};
struct SubtleBonus : SkillComponent {
  QV_TEST_SPEC(SubtleBonus, "subtle_bonus")
  const Value& stat_change(const UnitObject&) const { return value(); }
  // Same value as stat_change, so an amount of 2 counted through both hooks would show as 4.
  const Value& subtle_stat_change(const UnitObject&) const { return value(); }
};

#undef QV_TEST_SPEC

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db();
    epoch::init();
    // Without these resets a gate left open or a count left at 3 would carry over into the next
    // test in the same process.
    hook_calls().clear();
    Gate::open = false;
    Gate::asked = 0;
    WeaponGate::asked = 0;
    WeaponGate::fail = false;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the epoch goes before the database.
    epoch::reset();
    reset_db();
  }

  static std::shared_ptr<ItemObject> item(const std::string& nid, std::vector<std::shared_ptr<ItemComponent>> parts = {}) {
    auto made = std::make_shared<ItemObject>(nid, nid, "", std::nullopt, Point{},
                                             Data<ItemComponent>(std::move(parts)));
    // Needs the finished object's address, so it can only run after make_shared; the nid doubles
    // as the display name.
    made->point_components_at(made.get());
    return made;
  }
  static std::shared_ptr<SkillObject> skill(const std::string& nid,
                                            std::vector<std::shared_ptr<SkillComponent>> parts = {}) {
    auto made = std::make_shared<SkillObject>(nid, nid, "", std::nullopt, Point{},
                                              Data<SkillComponent>(std::move(parts)));
    made->point_components_at(made.get());
    return made;
  }
  static std::shared_ptr<UnitObject> unit(const std::string& nid, const std::string& team = "player") {
    auto made = std::make_shared<UnitObject>(nid);
    made->team = team;
    return made;
  }
  // Makes `child` a sub-item of `parent`.
  static void nest(const std::shared_ptr<ItemObject>& parent, const std::shared_ptr<ItemObject>& child) {
    // Sets both sides of the link, the parent's list and the child's way back, so the two items
    // agree.
    parent->subitems.push_back(child);
    child->parent_item = parent;
  }
};

}  // namespace qv::test
