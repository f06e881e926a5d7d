/*
 * Turns level units to and from their stored form and answers questions about them that depend on
 * their kind. LevelUnit keeps one of the two kinds in a variant, and shared code reaches the
 * common fields through placement(), whichever kind is held. restore() picks the kind from the
 * stored "generic" flag, which save() writes beside the unit's own fields. Names and descriptions
 * of generic units are not held here but read from the faction catalog at each call.
 */
#include "data/database/level_unit.h"

#include "data/database/faction.h"
#include "data/database/unit_catalog.h"
#include "utilities/record_error.h"

namespace qv {

StartingItem FieldCodec<StartingItem>::restore(const Value& stored) {
  if (stored.is_string()) return StartingItem{stored.as_string(), false};
  if (stored.is_sequence() && stored.items().size() == 2 && stored.items()[0].is_string())
    return StartingItem{stored.items()[0].as_string(), FieldCodec<bool>::restore(stored.items()[1])};
  throw RecordError("expected [item nid, droppable]");
}

const UnitPrefab* UniqueUnit::prefab(const UnitCatalog& units) const {
  // An empty nid gives null without asking the catalog.
  return nid.empty() ? nullptr : units.get(nid);
}

namespace {
const Faction* faction_of(const GenericUnit& unit, const FactionCatalog& factions) {
  return unit.faction ? factions.get(*unit.faction) : nullptr;
}
}  // namespace

std::string GenericUnit::name(const FactionCatalog& factions) const {
  const Faction* faction = faction_of(*this, factions);
  return faction ? faction->name : std::string();
}

std::string GenericUnit::desc(const FactionCatalog& factions) const {
  const Faction* faction = faction_of(*this, factions);
  return faction ? faction->desc : std::string();
}

// Keeps the stored order and any repeats, but leaves out whether each item is droppable.
std::vector<std::string> GenericUnit::get_items() const {
  std::vector<std::string> nids;
  nids.reserve(starting_items.size());
  for (const StartingItem& item : starting_items) nids.push_back(item.item_nid);
  return nids;
}

void GenericUnit::replace_item_nid(const std::string& old_nid, const std::string& new_nid) {
  // Each matching entry is renamed, repeats included, and keeps its droppable flag.
  for (StartingItem& item : starting_items)
    if (item.item_nid == old_nid) item.item_nid = new_nid;
}

void GenericUnit::replace_skill_nid(const std::string& old_nid, const std::string& new_nid) {
  for (std::string& skill : starting_skills)
    if (skill == old_nid) skill = new_nid;
}

const LevelUnitPlacement& LevelUnit::placement() const {
  // The explicit return type matters: without it the lambda would return a copy of the unit, with
  // a different type for each kind, which std::visit rejects.
  return std::visit([](const auto& unit) -> const LevelUnitPlacement& { return unit; }, unit_);
}

LevelUnitPlacement& LevelUnit::placement() {
  return std::visit([](auto& unit) -> LevelUnitPlacement& { return unit; }, unit_);
}

Value LevelUnit::save() const {
  return std::visit(
      [](const auto& unit) {
        Value saved = save_fields(unit);
        saved.set_item(Value("generic"), Value(unit.generic));
        return saved;
      },
      unit_);
}

LevelUnit LevelUnit::restore(const Value& stored) {
  if (!stored.is_dict()) throw RecordError("expected a dict");
  const Value* generic = stored.find(Value("generic"));
  if (!generic) throw RecordError("field \"generic\": missing");
  // Only a true boolean selects the generic kind, so a stored number 1 gives a unique unit.
  if (generic->is_bool() && generic->as_bool()) {
    GenericUnit unit;
    restore_fields(unit, stored);
    return LevelUnit(std::move(unit));
  }
  UniqueUnit unit;
  restore_fields(unit, stored);
  return LevelUnit(std::move(unit));
}

}  // namespace qv
