#pragma once
// Making the run-time unit of a level's unit placement: identity, team and
// AI from the placement, the character from the database unit (a unique
// placement) or from the class and faction (a generic one), stats and
// growths for every stat of the catalog, full gauges, the starting
// position and the starting items.
//
// Not done here yet: weapon experience, starting skills, levelling up to
// the unit's level and the difficulty mode's bonuses, which come with the
// growth and unit rules; the mode is taken so callers need not change.

#include <memory>

namespace qv {

class LevelUnit;
class UnitObject;
struct DifficultyModeObject;

// The unit is not registered; its items are made (and owned) but not
// registered either.
std::shared_ptr<UnitObject> make_level_unit(const LevelUnit& placement, const DifficultyModeObject* current_mode);

}  // namespace qv
