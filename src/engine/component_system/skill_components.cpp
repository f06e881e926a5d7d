/*
 * Implements the skill components whose answers need more than returning their value: remaining
 * movement, a condition text, and components lent from an item record. The condition is evaluated
 * afresh on every call, while the lent list is cached in the component until its value changes.
 */
#include "engine/component_system/skill_components.h"

#include <exception>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "utilities/logging.h"

namespace qv::skill_components {

// After acting, the unit walks on with what it has left.
int Canto::canto_movement(UnitObject& unit, UnitObject*) const { return unit.movement_left(); }

// Turns every failure into false: a value that is not a text, or an exception from evaluating it,
// makes the skill inactive instead of stopping the caller.
bool Condition::condition(UnitObject& unit, ItemObject* item) const {
  if (!value().is_string()) return false;
  const std::string& text = value().as_string();
  // The unit the game holds, else a view of this one that owns nothing (a
  // unit made outside the game).
  std::shared_ptr<UnitObject> held = game().get_unit(unit.nid);
  // The aliasing constructor with an empty owner gives a pointer that deletes nothing; it is valid
  // only as long as `unit` is.
  if (held.get() != &unit) held = std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), &unit);
  // The text sees the item as an object reference by uid, or as nothing when there is no item.
  const Value item_ref = item ? Value::make_object(std::string(ItemObject::kTypeName), Value(item->uid)) : Value();
  const ConditionArgs args{.unit1 = std::move(held),
                           .unit2 = {},
                           .position = std::nullopt,
                           .local_args = Value::dict({{Value("item"), item_ref}})};
  try {
    return conditions::evaluate(text, args).truthy();
  } catch (const std::exception& error) {
    QV_ERROR("Skill {}: condition \"{}\" failed: {}", skill ? skill->nid : std::string("?"), text, error.what());
    return false;
  }
}

ItemComponentList ItemOverride::get_components(UnitObject&) const {
  if (!(made_from_ == value())) {
    lent_.clear();
    // Stored before the record is looked up, so a value that names no record is warned about once
    // and not on each later call; those return the empty list.
    made_from_ = value();
    const ItemPrefab* record = value().is_string() ? db().items.get(value().as_string()) : nullptr;
    if (!record) {
      QV_WARNING("Skill {}: item_override names no item record {}", skill ? skill->nid : std::string("?"),
                 value().repr());
      return lent_;
    }
    // Rebuilt from the saved form, so what is lent is not the record's own component object.
    for (const ItemComponent& component : record->components)
      if (auto made = get_item_components().restore_component_or_stand_in(component.save())) lent_.push_back(made);
  }
  return lent_;
}

}  // namespace qv::skill_components
