#include "data/database/stat_catalog.h"

#include "utilities/text_utils.h"

namespace qv {

std::optional<std::string> StatPrefab::restore_position(const Value& stored) {
  if (stored.is_none()) return std::nullopt;
  std::string position = FieldCodec<std::string>::restore(stored);
  if (position.empty()) return std::string("left");
  return position;
}

StatPrefab& StatCatalog::add_new_default() {
  StatPrefab stat;
  stat.nid = get_next_name("New Stat", keys());
  stat.name = stat.nid;
  append(stat);
  return (*this)[size() - 1];
}

std::vector<const StatPrefab*> StatCatalog::get_visible_stats() const {
  std::vector<const StatPrefab*> stats;
  for (const StatPrefab& stat : *this)
    if (!stat.hidden_stat) stats.push_back(&stat);
  return stats;
}

}  // namespace qv
