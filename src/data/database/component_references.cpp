/*
 * Finds and replaces references inside component values, guided by each class's expose. The two
 * public operations split on whether the class has options: without them the value is matched
 * directly, with them each option's expose is matched against the value under its key. Replacement
 * works on a copy and binds it to the component only if something changed. Text typed for a kind
 * is converted separately, with strict number parsing.
 */
#include "data/database/component_references.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>

#include "data/database/database.h"
#include "utilities/errors.h"

namespace qv {

namespace {

// The [key, value] pairs of a dict-like value.
bool is_pair(const Value& entry) { return entry.is_sequence() && entry.items().size() == 2; }

// Rules 1 and 2 for one expose and the value it describes.
bool value_refers_to(const ComponentExpose& expose, const Value& held, ComponentType kind, const Value& value) {
  if (expose.is_single()) return expose.kind == kind && held == value;
  if (!expose.is_pair() || expose.element != kind || !held.is_sequence()) return false;
  // With a List of [3, 5], looking for 5 matches the second element. With a dict-like value of
  // [[5, 1]], 5 matches as a key, while 1 does not, since the second half of a pair is not
  // compared.
  for (const Value& entry : held.items()) {
    if (expose.kind == ComponentType::List && entry == value) return true;
    if (expose.is_dict_like(true) && is_pair(entry) && entry.items()[0] == value) return true;
  }
  return false;
}

// Rules 1 and 2 of swap_value for one expose; the changed value, or nothing.
std::optional<Value> swapped(const ComponentExpose& expose, const Value& held, ComponentType kind, const Value& old_value,
                             const Value& new_value) {
  // An empty result means that nothing matched, which lets the caller tell it from a replacement
  // that happens to be null.
  if (expose.is_single()) {
    if (expose.kind == kind && held == old_value) return new_value;
    return std::nullopt;
  }
  if (!expose.is_pair() || expose.element != kind || !held.is_sequence()) return std::nullopt;
  const bool list = expose.kind == ComponentType::List;
  if (!list && !expose.is_dict_like(true)) return std::nullopt;
  Value changed = held;
  bool any = false;
  for (Value& entry : changed.items()) {
    // A malformed entry in a dict-like value gives a null target and is left as it is. Swapping 3
    // for 7 turns the List [3, 5, 3] into [7, 5, 7], and the dict-like [[3, 3]] into [[7, 3]].
    Value* target = list ? &entry : is_pair(entry) ? &entry.items()[0] : nullptr;
    if (target && *target == old_value) {
      *target = new_value;
      any = true;
    }
  }
  return any ? std::optional<Value>(std::move(changed)) : std::nullopt;
}

bool has_options(const Component& component) {
  const ComponentExpose& expose = component.component_class().expose();
  return expose.is_single() && expose.kind == ComponentType::NewMultipleOptions;
}

}  // namespace

bool refers_to(const Component& component, ComponentType kind, const Value& value) {
  const Value& held = component.value();
  if (!has_options(component)) return value_refers_to(component.component_class().expose(), held, kind, value);
  // Options are stored under their keys in a dict, so a held value of another type refers to
  // nothing.
  if (!held.is_dict()) return false;
  for (const auto& [key, option] : component.component_class().options()) {
    const Value* under = held.find(Value(key));
    if (under && value_refers_to(option, *under, kind, value)) return true;
  }
  return false;
}

// `held` refers into the component or its class default, so the new value is built in full before
// set_value replaces what it points to. A changed default becomes the component's own value; the
// class stays as it was.
void swap_value(Component& component, ComponentType kind, const Value& old_value, const Value& new_value) {
  const Value& held = component.value();
  if (!has_options(component)) {
    if (auto changed = swapped(component.component_class().expose(), held, kind, old_value, new_value))
      component.set_value(std::move(*changed));
    return;
  }
  if (!held.is_dict()) return;
  Value options = held;
  bool any = false;
  for (const auto& [key, option] : component.component_class().options()) {
    // Reads from the working copy, so replacements made for earlier options are kept. A key that
    // the dict lacks is skipped, not added.
    const Value* under = options.find(Value(key));
    if (!under) continue;
    if (auto changed = swapped(option, *under, kind, old_value, new_value)) {
      options.set_item(Value(key), std::move(*changed));
      any = true;
    }
  }
  // Without a change nothing is bound, so a component that reads its class default goes on doing
  // so.
  if (any) component.set_value(std::move(options));
}

std::vector<ItemPrefab*> get_items_using(ComponentType kind, const Value& value, Database& db) {
  return get_objs_using(db.items, kind, value);
}

std::vector<SkillPrefab*> get_skills_using(ComponentType kind, const Value& value, Database& db) {
  return get_objs_using(db.skills, kind, value);
}

namespace {
// The whole text as a number, blanks around it and a leading "+" allowed.
template <typename Number>
std::optional<Number> parse_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
  // +12 " becomes "12". Blank text, or a plus sign alone, gives no number.
  text = text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  Number number{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Parsing must reach the end of the text, so "12a" fails, and "1.5" fails as an integer. A
  // number out of range for the type fails as well.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}
}  // namespace

Value convert_type_from_string(std::string_view text, ComponentType kind) {
  if (kind == ComponentType::Int) {
    if (const auto number = parse_number<std::int64_t>(text)) return Value(*number);
    throw ValueError(fmt::format("invalid literal for int() with base 10: '{}'", text));
  }
  if (kind == ComponentType::Float) {
    if (const auto number = parse_number<double>(text)) return Value(*number);
    throw ValueError(fmt::format("could not convert string to float: '{}'", text));
  }
  return Value(std::string(text));
}

}  // namespace qv
