#include "engine/component_system/skill_components.h"

#include <exception>

#include "data/database/database.h"
#include "engine/component_system/condition_text.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv::skill_components {

bool Condition::condition(UnitObject& unit, ItemObject* item) const {
  if (!value().is_string()) return false;
  const std::string& text = value().as_string();
  try {
    return evaluate_condition_text(text, unit, item).truthy();
  } catch (const std::exception& error) {
    QV_ERROR("Skill {}: condition \"{}\" failed: {}", skill ? skill->nid : std::string("?"), text, error.what());
    return false;
  }
}

ItemComponentList ItemOverride::get_components(UnitObject&) const {
  if (!(made_from_ == value())) {
    lent_.clear();
    made_from_ = value();
    const ItemPrefab* record = value().is_string() ? db().items.get(value().as_string()) : nullptr;
    if (!record) {
      QV_WARNING("Skill {}: item_override names no item record {}", skill ? skill->nid : std::string("?"),
                 value().repr());
      return lent_;
    }
    for (const ItemComponent& component : record->components)
      if (auto made = get_item_components().restore_component_or_stand_in(component.save())) lent_.push_back(made);
  }
  return lent_;
}

}  // namespace qv::skill_components
