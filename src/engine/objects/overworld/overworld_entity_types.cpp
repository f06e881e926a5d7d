/*
 * Maps overworld entity kinds to their two spellings through one constant table, and finds a kind
 * again from its upper-case name.
 */
#include "engine/objects/overworld/overworld_entity_types.h"

#include <array>
#include <utility>

namespace qv {

namespace {

struct EntityTypeRow {
  OverworldEntityTypes type;
  std::string_view name;
  std::string_view value;
};

// Rows must stand in the order of the enumerators' numbers, because row_of uses the number as an
// index without a range check; a new kind needs its row at its own number.
constexpr std::array<EntityTypeRow, 4> kEntityTypes{{
    {OverworldEntityTypes::PARTY, "PARTY", "party"},
    {OverworldEntityTypes::ENCOUNTER, "ENCOUNTER", "encounter"},
    {OverworldEntityTypes::UNIT, "UNIT", "unit"},
    {OverworldEntityTypes::UNIT_OBJ, "UNIT_OBJ", "unit_obj"},
}};

const EntityTypeRow& row_of(OverworldEntityTypes type) { return kEntityTypes[static_cast<std::size_t>(type)]; }

}  // namespace

std::string_view entity_type_name(OverworldEntityTypes type) { return row_of(type).name; }
std::string_view entity_type_value(OverworldEntityTypes type) { return row_of(type).value; }

// The match is exact and on the name column only: UNIT_OBJ is found, unit_obj gives nothing.
std::optional<OverworldEntityTypes> entity_type_from_name(std::string_view name) {
  for (const EntityTypeRow& row : kEntityTypes)
    if (row.name == name) return row.type;
  return std::nullopt;
}

}  // namespace qv
