#pragma once
// The kinds of overworld entity. Saves write the member name ("PARTY"),
// the value text ("party") is what project data and commands use.

#include <optional>
#include <string_view>

namespace qv {

enum class OverworldEntityTypes { PARTY, ENCOUNTER, UNIT, UNIT_OBJ };

// "PARTY", "ENCOUNTER", "UNIT", "UNIT_OBJ".
std::string_view entity_type_name(OverworldEntityTypes type);
// "party", "encounter", "unit", "unit_obj".
std::string_view entity_type_value(OverworldEntityTypes type);
// The kind of a member name, or nothing.
std::optional<OverworldEntityTypes> entity_type_from_name(std::string_view name);

}  // namespace qv
