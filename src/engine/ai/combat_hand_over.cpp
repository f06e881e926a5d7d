/*
 * Logs the chosen strike and applies a HasAttacked action for the striker. A null item is logged
 * as "nothing", but the unit must not be null, because its nid is read.
 */
#include "engine/ai/combat_hand_over.h"

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

void StandInCombatHandOver::start_combat(const std::shared_ptr<UnitObject>& unit, Point target,
                                         const std::shared_ptr<ItemObject>& item, bool, bool) {
  QV_INFO("{} strikes ({}, {}) with {}; the combat is not played yet", unit->nid, target.x, target.y,
          item ? item->name : std::string("nothing"));
  action::apply(std::make_shared<HasAttacked>(unit));
}

}  // namespace qv
