#pragma once
// The editor's search and replace of references over component values,
// used when a record's nid changes or a record is deleted.
//
// A component refers to a value through a kind when
//   1. its expose is that kind and its value equals the value; else
//   2. its expose is a pair whose element kind is that kind and its value
//      holds the value: for a List, an element equal to it; for a Dict,
//      FloatDict or StringDict, a [key, value] pair whose key equals it; for
//      any other container, never; else
//   3. its expose is NewMultipleOptions and one of its class's options,
//      taken in order, refers to it by 1 or 2 through the value stored under
//      the option's key (the first matching option settles it).

#include <string_view>
#include <vector>

#include "data/database/component.h"
#include "data/database/component_prefab.h"
#include "data/database/component_type.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

class Database;

bool refers_to(const Component& component, ComponentType kind, const Value& value);

// Replaces `old_value` by `new_value` wherever the component refers to it
// through `kind`: a direct value, every equal element of a List, every
// equal key of a Dict, FloatDict or StringDict; a NewMultipleOptions
// component does this for every option, not only the first.
void swap_value(Component& component, ComponentType kind, const Value& old_value, const Value& new_value);

// The records (item or skill prefabs) whose components refer to `value`
// through `kind`, in order; a record is listed once for every component
// that does.
template <typename C>
std::vector<ComponentPrefab<C>*> get_objs_using(Data<ComponentPrefab<C>>& objects, ComponentType kind,
                                                const Value& value) {
  std::vector<ComponentPrefab<C>*> found;
  for (ComponentPrefab<C>& object : objects)
    for (const C& component : object.components)
      if (refers_to(component, kind, value)) found.push_back(&object);
  return found;
}

// swap_value over every component of every record.
template <typename C>
void swap_values(Data<ComponentPrefab<C>>& objects, ComponentType kind, const Value& old_value,
                 const Value& new_value) {
  for (ComponentPrefab<C>& object : objects)
    for (C& component : object.components) swap_value(component, kind, old_value, new_value);
}

// get_objs_using over all item prefabs, or all skill prefabs, of `db`.
std::vector<ItemPrefab*> get_items_using(ComponentType kind, const Value& value, Database& db);
std::vector<SkillPrefab*> get_skills_using(ComponentType kind, const Value& value, Database& db);

// A value typed in the editor: a whole number for Int, a fraction for Float,
// the text itself for every other kind. Text that does not read as the
// number throws ValueError naming it.
Value convert_type_from_string(std::string_view text, ComponentType kind);

}  // namespace qv
