/*
 * Keeps the named cells of an icon sheet in two structures that must agree. The list holds the
 * names in stored order and serves saving and lookup by name; the map answers which name a cell
 * shows. Both change only in set_alias, which restoring also goes through, so loaded rows follow
 * the same rules as later edits.
 */
#include "data/resources/icon_sheet.h"

#include <algorithm>

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

std::optional<IconSize> icon_size_of_kind(std::string_view kind) {
  if (kind == "icons16") return ICON16_SIZE;
  if (kind == "icons32") return ICON32_SIZE;
  if (kind == "icons80") return ICON80_SIZE;
  return std::nullopt;
}

IconSheet IconSheet::restore(const Value& row) {
  IconSheet sheet;
  if (row.is_string()) {
    sheet.nid = row.as_string();
    return sheet;
  }
  if (!row.is_dict()) throw RecordError("expected a dict or a nid text");
  if (!row.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  rv::read_field(row, "nid", [&](const Value& v) { sheet.nid = rv::read_text(v); });
  rv::read_field(row, "subicon_dict", [&](const Value& v) {
    if (!v.is_dict()) throw RecordError("expected a dict");
    for (const auto& [name, index] : v.as_dict().entries) sheet.set_alias(rv::read_text(name), rv::read_point(index));
  });
  return sheet;
}

Value IconSheet::save() const {
  ValueDict names;
  for (const auto& [name, index] : subicons_) names.entries.emplace_back(name, rv::save_point(index));
  return Value::dict({{"nid", nid}, {"subicon_dict", Value(std::move(names))}});
}

std::optional<Point> IconSheet::get_index(std::string_view name) const {
  for (const auto& [alias, index] : subicons_)
    if (alias == name) return index;
  return std::nullopt;
}

void IconSheet::set_alias(const std::string& name, Point index) {
  const auto same = std::find_if(subicons_.begin(), subicons_.end(), [&](const auto& e) { return e.first == name; });
  // A known name is updated in place, so it keeps its position in the saved order.
  if (same != subicons_.end()) {
    // The name moves: its old cell loses the name unless another took it since.
    const auto old = names_by_index_.find(same->second);
    // The check matters when names share a cell: if "a" and then "b" were set at (0, 0), the map
    // holds "b" there, and moving "a" to (1, 0) must not remove that entry.
    if (old != names_by_index_.end() && old->second == name) names_by_index_.erase(old);
    same->second = index;
  } else {
    subicons_.emplace_back(name, index);
  }
  names_by_index_[index] = name;
}

std::string IconSheet::get_alias(Point index) const {
  const auto it = names_by_index_.find(index);
  if (it != names_by_index_.end()) return it->second;
  return fmt::format("{} {}, {}", nid, index.x, index.y);
}

}  // namespace qv
