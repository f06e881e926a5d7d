#pragma once
// Skill hooks the run-time objects ask: each asks the components of the
// unit's visible skills (those whose skill's condition holds, or that
// ignore conditions) and combines their answers. Until the hook dispatch is
// built, each gives what it gives when no component answers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/nid_map.h"
#include "utilities/types.h"

namespace qv {

class SkillObject;
class UnitObject;

namespace skill_system {

// Sums of the stat's entries of the components' maps; 0 when none.
int stat_change(const UnitObject& unit, std::string_view stat_nid);
int subtle_stat_change(const UnitObject& unit, std::string_view stat_nid);
// Skill name to the summed non-zero amount of the stat-change components
// that are not subtle.
NidMap<int> stat_change_contribution(const UnitObject& unit, std::string_view stat_nid);
int growth_change(const UnitObject& unit, std::string_view stat_nid);
// The tags the skills add to the unit; empty when none.
std::vector<std::string> additional_tags(const UnitObject& unit);
// The AI the skills give the unit; the unit's own when none changes it.
std::optional<NID> change_ai(const UnitObject& unit);
std::optional<NID> change_roam_ai(const UnitObject& unit);
// Extra movement the skills give; 0 when none.
int xcom_movement(const UnitObject& unit);
// Lets each component set up the new skill's data.
void init(SkillObject& skill);
// Lets each component of a skill rebuilt from a save restore what it keeps
// outside the save.
void after_add_from_restore(UnitObject& unit, SkillObject& skill);

}  // namespace skill_system

}  // namespace qv
