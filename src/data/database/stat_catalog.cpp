/*
 * Creates stats and spreads a new one through the database. A plain append leaves classes and
 * units without the stat, so create_new appends first and then fills their stat maps under the new
 * nid.
 */
#include "data/database/stat_catalog.h"

#include "data/database/database.h"
#include "utilities/text_utils.h"

namespace qv {

// Null gives no value, while empty text becomes "left"; other text is kept as it stands.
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

namespace {
void add_missing(StatMap& stats, const std::string& nid, int value) {
  if (!stats.contains(nid)) stats.set(nid, value);
}
}  // namespace

StatPrefab& StatCatalog::create_new(Database& db) {
  StatPrefab& stat = add_new_default();
  for (Klass& klass : db.classes) {
    for (StatMap* stats : {&klass.bases, &klass.growths, &klass.promotion, &klass.growth_bonus, &klass.max_stats})
      add_missing(*stats, stat.nid, 0);
    // Overwrites the 0 that the loop above may just have added, so the cap is the stat's maximum,
    // 30 for a default stat.
    klass.max_stats.set(stat.nid, stat.maximum);
  }
  for (UnitPrefab& unit : db.units)
    for (StatMap* stats : {&unit.bases, &unit.growths, &unit.stat_cap_modifiers}) add_missing(*stats, stat.nid, 0);
  return stat;
}

std::vector<const StatPrefab*> StatCatalog::get_visible_stats() const {
  std::vector<const StatPrefab*> stats;
  for (const StatPrefab& stat : *this)
    if (!stat.hidden_stat) stats.push_back(&stat);
  return stats;
}

}  // namespace qv
