/*
 * Starts an item use through the game's combat interaction, either directly or after a detour
 * through the item targeting screen. On the detour the first function leaves unit and item in
 * memory and returns true. The second reads the item back and starts the use only if a target was
 * stored on it. Both routes end in start_use, which also marks the unit as having traded.
 */
#include "engine/screens/manage/base_item_use.h"

#include <optional>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/combat/combat_interaction.h"
#include "engine/component_system/item_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/command_memory.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The use itself: an item with no target tile, aimed at its own user.
void start_use(GameContext& context, const std::shared_ptr<UnitObject>& unit,
               const std::shared_ptr<ItemObject>& item) {
  action::apply(std::make_shared<HasTraded>(unit));
  GameState& g = context.game_state();
  if (!g.interaction) {
    QV_WARNING("{} cannot use {}: no combat is installed", unit->nid, item->nid);
    return;
  }
  g.interaction->start_combat(unit, std::nullopt, item, StartOptions{});
}

}  // namespace

bool use_item_in_base(GameContext& context, const std::shared_ptr<UnitObject>& unit,
                      const std::shared_ptr<ItemObject>& item) {
  if (!unit || !item) return false;
  // The unit is not marked on this branch. That waits for finish_item_use_in_base, so a cancelled
  // choice leaves the unit unmarked.
  if (item_system::targets_items(unit.get(), item.get())) {
    Value& memory = context.memory();
    memory.set_item("target", unit->memo_key());
    memory.set_item("item", item->memo_key());
    context.state().change("item_targeting");
    return true;
  }
  start_use(context, unit, item);
  return false;
}

bool finish_item_use_in_base(GameContext& context, const std::shared_ptr<UnitObject>& unit) {
  const std::shared_ptr<ItemObject> item = item_in_memory(context.game_state(), context.memory().find("item"));
  if (!unit || !item) return false;
  const Value* target = item->data.find_text("target_item");
  // A missing entry and one holding none both mean that no target was chosen.
  if (!target || target->is_none()) return false;
  start_use(context, unit, item);
  return true;
}

}  // namespace qv
