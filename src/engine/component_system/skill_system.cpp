#include "engine/component_system/skill_system.h"

#include "engine/objects/unit_object.h"

namespace qv::skill_system {

int stat_change(const UnitObject&, std::string_view) { return 0; }

int subtle_stat_change(const UnitObject&, std::string_view) { return 0; }

NidMap<int> stat_change_contribution(const UnitObject&, std::string_view) { return {}; }

int growth_change(const UnitObject&, std::string_view) { return 0; }

std::vector<std::string> additional_tags(const UnitObject&) { return {}; }

std::optional<NID> change_ai(const UnitObject& unit) { return unit.ai; }

std::optional<NID> change_roam_ai(const UnitObject& unit) { return unit.roam_ai; }

int xcom_movement(const UnitObject&) { return 0; }

void init(SkillObject&) {}

void after_add_from_restore(UnitObject&, SkillObject&) {}

}  // namespace qv::skill_system
