/*
 * Forwards each question to the game object at the moment of the call and stores nothing itself,
 * so the answers follow whichever party is current then.
 */
#include "engine/rules/convoy_party.h"

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv {

std::vector<std::shared_ptr<ItemObject>>& GameConvoyParty::convoy() { return game().get_convoy_inventory(); }

std::vector<std::shared_ptr<UnitObject>> GameConvoyParty::units() { return game().get_units_in_party(); }

bool GameConvoyParty::on_map_or_carried(const UnitObject& unit) {
  return unit.position.has_value() || game().get_rescuer(unit) != nullptr;
}

void GameConvoyParty::unregister_item(const ItemObject& item) { game().unregister_item(item); }

}  // namespace qv
