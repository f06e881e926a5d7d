#include "engine/component_system/item_components.h"

#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv::item_components {

std::optional<int> whole_value(const Component& component) {
  const Value& value = component.value();
  if (value.is_int()) return static_cast<int>(value.as_int());
  if (value.is_number()) return static_cast<int>(value.as_number());
  return std::nullopt;
}

std::optional<NID> text_value(const Component& component) {
  const Value& value = component.value();
  if (value.is_string()) return value.as_string();
  return std::nullopt;
}

namespace {

// The tiles of the units on the field for which `related(user, other)` holds.
template <typename Related>
Positions unit_tiles(UnitObject* user, Related related) {
  Positions out;
  if (!user) return out;
  for (const std::shared_ptr<UnitObject>& other : game().get_all_units())
    if (other->position && related(*user, other.get())) out.push_back(*other->position);
  return out;
}

}  // namespace

Positions TargetsEnemies::valid_targets(UnitObject* unit, ItemObject*) const {
  return unit_tiles(unit, [](UnitObject& user, UnitObject* other) { return truthy(skill_system::check_enemy(user, other)); });
}

Positions TargetsAllies::valid_targets(UnitObject* unit, ItemObject*) const {
  return unit_tiles(unit, [](UnitObject& user, UnitObject* other) { return truthy(skill_system::check_ally(user, other)); });
}

void Uses::init(ItemObject* item) const {
  if (!item || item->data.contains("uses")) return;
  item->data.set_item("uses", value());
  item->data.set_item("starting_uses", value());
}

double ItemValue::scaled_price(const ItemObject* asked) const {
  const double full = whole_value(*this).value_or(0);
  const ItemObject* owner = item ? item : asked;
  if (!owner || !owner->has_component("uses")) return full;
  const Value& uses = owner->data.get("uses", 0);
  const Value& starting = owner->data.get("starting_uses", 0);
  if (!uses.is_number() || !starting.is_number() || starting.as_number() == 0) return full;
  return full * uses.as_number() / starting.as_number();
}

std::optional<int> ItemValue::buy_price(UnitObject*, ItemObject* asked) const {
  return static_cast<int>(scaled_price(asked));
}

std::optional<int> ItemValue::sell_price(UnitObject*, ItemObject* asked) const {
  return static_cast<int>(scaled_price(asked) / 2);
}

}  // namespace qv::item_components
