#pragma once
// The engine's own skill component classes. Each declares its nid, group,
// value kind, default value and description once in `spec()`; the hook
// operations a class answers are member functions named after the hook,
// added to the class body.

#include "data/database/component.h"
#include "data/database/component_class.h"
#include "engine/component_system/native_component.h"

namespace qv::skill_components {

using T = ComponentType;
using G = SkillTags;

// clang-format off
#define QV_SKILL_SPEC(...) static ComponentSpec spec() { return {__VA_ARGS__}; }

class Hidden final : public SkillComponent { public: QV_SKILL_SPEC("Hidden", "hidden", G::ATTRIBUTE, {}, {}, "Skill is not shown in the unit's info") };
class ClassSkill final : public SkillComponent { public: QV_SKILL_SPEC("ClassSkill", "class_skill", G::ATTRIBUTE, {}, {}, "Skill is shown as a class skill") };
class Negative final : public SkillComponent { public: QV_SKILL_SPEC("Negative", "negative", G::ATTRIBUTE, {}, {}, "Skill counts as a harmful status") };
class Feat final : public SkillComponent { public: QV_SKILL_SPEC("Feat", "feat", G::ATTRIBUTE, {}, {}, "Skill can be chosen as a feat") };
class Canto final : public SkillComponent {
 public:
  QV_SKILL_SPEC("Canto", "canto", G::MOVEMENT, {}, {}, "Unit can move again with its remaining movement after acting")
  bool has_canto(UnitObject&, UnitObject*) const { return true; }
  int canto_movement(UnitObject& unit, UnitObject*) const;
};
class StatChange final : public SkillComponent {
 public:
  QV_SKILL_SPEC("StatChange", "stat_change", G::COMBAT, ComponentExpose::pair(T::Dict, T::Stat), qv::Value::list(), "Changes the unit's stats by the given amounts")
  const Value& stat_change(const UnitObject&) const { return value(); }
};
class AvoidBonus final : public SkillComponent {
 public:
  QV_SKILL_SPEC("AvoidBonus", "avoid", G::COMBAT, T::Int, 0, "Avoid added in combat")
  Value modify_avoid(UnitObject&, ItemObject*) const { return value(); }
};
class CritBonus final : public SkillComponent {
 public:
  QV_SKILL_SPEC("CritBonus", "crit", G::COMBAT, T::Int, 0, "Critical chance added in combat")
  Value modify_crit_accuracy(UnitObject&, ItemObject*) const { return value(); }
};
class Vantage final : public SkillComponent {
 public:
  QV_SKILL_SPEC("Vantage", "vantage", G::COMBAT2, {}, {}, "Unit strikes first when attacked")
  bool vantage(UnitObject&) const { return true; }
};
class ModifyMaximumRange final : public SkillComponent {
 public:
  QV_SKILL_SPEC("ModifyMaximumRange", "modify_max_range", G::COMBAT, T::Int, 1, "Adds this much to the maximum range of the unit's items")
  Value modify_maximum_range(UnitObject&, ItemObject*) const { return value(); }
};
class SkillTagList final : public SkillComponent { public: QV_SKILL_SPEC("SkillTags", "skill_tags", G::ATTRIBUTE, ComponentExpose::pair(T::List, T::String), Value::list(), "Tags the skill carries") };
class Stack final : public SkillComponent { public: QV_SKILL_SPEC("Stack", "stack", G::ADVANCED, T::Int, 2, "Up to this many copies of the skill count at once") };
class Aura final : public SkillComponent { public: QV_SKILL_SPEC("Aura", "aura", G::ADVANCED, T::Skill, {}, "Skill spreads this child skill to the units around its holder") };
class AuraRange final : public SkillComponent { public: QV_SKILL_SPEC("AuraRange", "aura_range", G::ADVANCED, T::Int, 3, "The aura reaches the tiles up to this far from its holder") };
class AuraTarget final : public SkillComponent { public: QV_SKILL_SPEC("AuraTarget", "aura_target", G::ADVANCED, T::String, "unit", "Who receives the aura: ally, enemy or unit") };
class ShowAura final : public SkillComponent { public: QV_SKILL_SPEC("ShowAura", "show_aura", G::AESTHETIC, T::Color3, Value::list({Value(0), Value(0), Value(0)}), "The aura's tiles are shown on the map in this colour") };
class IgnoreTerrain final : public SkillComponent {
 public:
  QV_SKILL_SPEC("IgnoreTerrain", "ignore_terrain", G::MOVEMENT, {}, {}, "Unit receives no status from the terrain it stands on")
  bool ignore_terrain(UnitObject&) const { return true; }
};
class IgnoreRegionStatus final : public SkillComponent {
 public:
  QV_SKILL_SPEC("IgnoreRegionStatus", "ignore_region_status", G::MOVEMENT, {}, {}, "Unit receives no status from the regions it stands in")
  bool ignore_region_status(UnitObject&) const { return true; }
};
class Global final : public SkillComponent { public: QV_SKILL_SPEC("Global", "global", G::ADVANCED, {}, {}, "Every unit starts with the skill") };


// The skill is active only while this text, evaluated with `unit` and
// `item`, is true. A text that fails is logged and counts as false.
class Condition final : public SkillComponent {
 public:
  QV_SKILL_SPEC("Condition", "condition", G::ADVANCED, T::String, "", "Skill is active only while this condition holds")
  bool condition(UnitObject& unit, ItemObject* item) const;
};

// While the skill is active, every item of the unit also has the components
// of this item record.
class ItemOverride final : public SkillComponent {
 public:
  QV_SKILL_SPEC("ItemOverride", "item_override", G::ADVANCED, T::Item, {}, "Every item of the unit gains the components of this item")
  ItemComponentList get_components(UnitObject& unit) const;

 private:
  // Made from the record on first use and kept while the value stays.
  mutable ItemComponentList lent_;
  mutable Value made_from_;
};

#undef QV_SKILL_SPEC
// clang-format on

}  // namespace qv::skill_components
