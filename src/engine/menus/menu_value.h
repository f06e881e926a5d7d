#pragma once
// MenuValue: what one row of a classic menu stands for: a text, an item, a
// skill, a unit, a database unit, a lore record, an achievement, or nothing
// (an empty row, the null row). Menus are built from lists of them and
// hand the current one back.

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class ItemObject;
class SkillObject;
class UnitObject;
struct UnitPrefab;
struct Lore;
struct Achievement;

using MenuValue = std::variant<std::monostate, std::string, std::shared_ptr<ItemObject>, std::shared_ptr<SkillObject>,
                               std::shared_ptr<UnitObject>, const UnitPrefab*, const Lore*, const Achievement*>;
using MenuValues = std::vector<MenuValue>;

// Nothing, or an empty text: a slot that still takes a row.
inline bool is_empty_value(const MenuValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return true;
  const std::string* text = std::get_if<std::string>(&value);
  return text && text->empty();
}

// The list of texts as menu values.
inline MenuValues text_values(const std::vector<std::string>& texts) {
  return MenuValues(texts.begin(), texts.end());
}

template <typename T>
MenuValues object_values(const std::vector<std::shared_ptr<T>>& objects) {
  return MenuValues(objects.begin(), objects.end());
}

}  // namespace qv
