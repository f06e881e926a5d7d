#pragma once
// Level changes that events make without the experience screen: a unit
// levelled up or down to a target by its growths, and the skills the new
// levels teach. Shared by the experience and the level commands.

#include <memory>
#include <optional>
#include <string>

namespace qv {

class Event;
class UnitObject;

// Levels the unit to `level` through AutoLevel. Unless `hidden`, the level
// number follows and "unit_level_up" fires with source "event" (holding the
// event when it started any). Then the personal and class skills learned
// above the old level are added. A unit already at `level` only warns.
void autolevel_to(Event& event, const std::shared_ptr<UnitObject>& unit, int level,
                  const std::optional<std::string>& growth_method = std::nullopt, bool hidden = false);

}  // namespace qv
