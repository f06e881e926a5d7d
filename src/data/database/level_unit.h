#pragma once
// The units placed in a level. A unique unit names a unit of the unit
// catalog and adds only its placement and behaviour in this level (every
// other attribute is read from that unit's record); a generic unit is
// complete in itself, built from a class and a faction. LevelUnit holds
// either, keyed by the unit's nid.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "utilities/data.h"
#include "utilities/field_codec.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

class FactionCatalog;
class UnitCatalog;
struct UnitPrefab;

// One starting item of a generic unit: [item nid, droppable]. A bare item
// nid (an older form) reads as not droppable.
struct StartingItem {
  std::string item_nid;
  bool droppable = false;

  friend bool operator==(const StartingItem&, const StartingItem&) = default;
};

template <>
struct FieldCodec<StartingItem> {
  static Value save(const StartingItem& item) { return Value::list({item.item_nid, item.droppable}); }
  static StartingItem restore(const Value& stored);
};

// What both kinds of level unit carry.
struct LevelUnitPlacement {
  std::string nid;
  std::string team = "player";
  std::optional<std::string> ai;
  std::optional<std::string> roam_ai;  // used in free roam
  std::optional<std::string> ai_group;
  std::optional<std::string> faction;
  std::optional<Point> starting_position;  // none: starts off the map
  std::optional<std::string> starting_traveler;
};

struct UniqueUnit : LevelUnitPlacement, Prefab<UniqueUnit> {
  static constexpr bool generic = false;

  // The unit catalog's record of this nid, which answers every attribute
  // besides the placement (name, class, level, items, ...); null when the
  // catalog lacks it or the nid is empty.
  const UnitPrefab* prefab(const UnitCatalog& units) const;

  static constexpr auto fields() {
    using U = LevelUnitPlacement;
    return std::tuple{field("nid", &U::nid),
                      field("team", &U::team),
                      field("ai", &U::ai),
                      field("roam_ai", &U::roam_ai),
                      field("ai_group", &U::ai_group),
                      field("faction", &U::faction),
                      field("starting_position", &U::starting_position),
                      field("starting_traveler", &U::starting_traveler)};
  }
};

struct GenericUnit : LevelUnitPlacement, Prefab<GenericUnit> {
  static constexpr bool generic = true;

  std::optional<std::string> variant;
  int level = 1;
  std::string klass;
  std::vector<StartingItem> starting_items;
  std::vector<std::string> starting_skills;

  // The unit's name and description are its faction's; empty when the
  // faction catalog lacks it.
  std::string name(const FactionCatalog& factions) const;
  std::string desc(const FactionCatalog& factions) const;

  std::vector<std::string> learned_skills() const { return {}; }
  std::vector<std::string> get_items() const;
  const std::vector<std::string>& get_skills() const { return starting_skills; }
  void replace_item_nid(const std::string& old_nid, const std::string& new_nid);
  void replace_skill_nid(const std::string& old_nid, const std::string& new_nid);

  static constexpr auto fields() {
    using U = LevelUnitPlacement;
    using G = GenericUnit;
    return std::tuple{field("nid", &U::nid),
                      field("variant", &G::variant),
                      field("level", &G::level),
                      field("klass", &G::klass),
                      field("faction", &U::faction),
                      field("starting_items", &G::starting_items).required(),
                      field("starting_skills", &G::starting_skills),
                      field("team", &U::team),
                      field("ai", &U::ai),
                      field("roam_ai", &U::roam_ai),
                      field("ai_group", &U::ai_group),
                      field("starting_position", &U::starting_position),
                      field("starting_traveler", &U::starting_traveler)};
  }
};

class LevelUnit {
 public:
  LevelUnit(UniqueUnit unit) : unit_(std::move(unit)) {}
  LevelUnit(GenericUnit unit) : unit_(std::move(unit)) {}

  bool generic() const { return std::holds_alternative<GenericUnit>(unit_); }
  const LevelUnitPlacement& placement() const;
  LevelUnitPlacement& placement();
  const std::string& nid() const { return placement().nid; }

  const GenericUnit* as_generic() const { return std::get_if<GenericUnit>(&unit_); }
  GenericUnit* as_generic() { return std::get_if<GenericUnit>(&unit_); }
  const UniqueUnit* as_unique() const { return std::get_if<UniqueUnit>(&unit_); }
  UniqueUnit* as_unique() { return std::get_if<UniqueUnit>(&unit_); }

  // The unit's fields in order, then "generic".
  Value save() const;
  // A stored map whose "generic" is true makes a generic unit, any other
  // value a unique one; the key must be present.
  static LevelUnit restore(const Value& stored);

 private:
  std::variant<UniqueUnit, GenericUnit> unit_;
};

template <>
struct NidAccess<LevelUnit> {
  static const std::string& get(const LevelUnit& unit) { return unit.nid(); }
  static void set(LevelUnit& unit, std::string nid) { unit.placement().nid = std::move(nid); }
};

using LevelUnitCatalog = Data<LevelUnit>;

}  // namespace qv
