// Opening a lock in a region's event: the unit's key is found (a skill
// that opens locks needs none; a player unit with several keys chooses
// one), then used on the unit itself as if in a combat, so its components
// spend it as a hit would.

#include <algorithm>

#include "engine/actions/action_runner.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/combat/playback.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/component_system/strike_hooks.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/command_banner.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The reference carries only the item's uid, which spend_unlock reads back as an integer and looks
// up again in the game state.
Value item_ref(const ItemObject& item) { return Value::make_object("ItemObject", Value(item.uid)); }

// Gives null after logging the error under the calling command's name, so both callers return at
// once on null.
std::shared_ptr<UnitObject> unit_of(Event& event, const CommandArguments& args, std::string_view command) {
  const Value unit_value = args.value("unit");
  auto unit = _get_unit(event, unit_value);
  if (!unit) QV_ERROR("{}: Couldn't find unit with nid {}", command, unit_value.str());
  return unit;
}

// The work is two queued commands rather than one call because find_unlock may pause the event for
// the player's choice, and the key must be settled before spend_unlock runs. The two share the
// game memory entry "unlock_item": the first writes it, the second reads and clears it.
void unlock(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string unit = args.text("unit");
  event.queue_command("find_unlock;" + unit);
  event.queue_command("spend_unlock;" + unit);
}

void find_unlock(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  auto unit = unit_of(event, args, "find_unlock");
  if (!unit) return;
  const Value region_value = event.local_args().get("region");
  std::shared_ptr<RegionObject> region;
  if (region_value.is_object() && region_value.as_object().key->is_string())
    region = g.get_region(region_value.as_object().key->as_string());
  if (!region) {
    QV_ERROR("find_unlock: Can only find_unlock within a region's event script");
    return;
  }
  Value& memory = g.memory();
  // The skill is tested before the items, so a unit that has it keeps its keys: the none stored
  // here makes spend_unlock return before it uses anything.
  if (skill_system::can_unlock(*unit, region.get())) {
    memory.set_item("unlock_item", Value());
    return;
  }
  ItemList candidates;
  for (const auto& item : get_all_items(*unit))
    if (available(*unit, *item) && item_system::can_unlock(unit.get(), item.get(), region.get()))
      candidates.push_back(item);
  if (candidates.empty()) {
    QV_DEBUG("find_unlock: Somehow unlocked event without being able to");
    memory.set_item("unlock_item", Value());
    return;
  }
  // With two fitting keys a player unit stops here, and both are offered through
  // "all_unlock_items"; a unit of another team falls through and takes the first in the order
  // get_all_items gives. This branch does not write "unlock_item", so the choice has to be put
  // there before spend_unlock reads it.
  if (candidates.size() > 1 && unit->team == "player") {
    std::vector<Value> refs;
    for (const auto& item : candidates) refs.push_back(item_ref(*item));
    memory.set_item("current_unit", Value::make_object("UnitObject", Value(unit->nid)));
    memory.set_item("all_unlock_items", Value::list(std::move(refs)));
    g.state().change("unlock_select");
    event.state = EventRunState::paused;
    return;
  }
  memory.set_item("unlock_item", item_ref(*candidates.front()));
}

void spend_unlock(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  auto unit = unit_of(event, args, "spend_unlock");
  if (!unit) return;
  const Value chosen = g.memory().get("unlock_item");
  // Cleared as soon as it is read, so a later spend_unlock cannot spend the same key again from a
  // leftover entry.
  g.memory().set_item("unlock_item", Value());
  std::shared_ptr<ItemObject> item;
  if (chosen.is_object() && chosen.as_object().key->is_int()) item = g.get_item(chosen.as_object().key->as_int());
  if (!item) return;

  // A use on the unit itself; what the strike would show is thrown away.
  ActionList actions;
  PlaybackList playback;
  UnitObject* user = unit.get();
  // The same unit and item stand on both sides of the exchange. The actions on_hit collects are
  // applied before end_combat, so the closing hooks run on a unit that has already changed.
  item_system::start_combat(playback, user, item.get(), user, item.get(), "");
  // The event's position comes first, then the unit's own; a default Point stands in when neither
  // is set.
  const Point target = event.position.value_or(unit->position.value_or(Point{}));
  item_system::on_hit(actions, playback, user, item.get(), user, item.get(), target, "", AttackInfo{0, 0}, true);
  for (const auto& act : actions) action::apply(act);
  item_system::end_combat(playback, user, item.get(), user, item.get(), "");

  // Opening a lock never kills.
  if (unit->get_hp() <= 0) action::apply(std::make_shared<SetHP>(unit, 1));

  if (!item_system::is_broken(user, item.get())) return;
  // Asked before on_broken, so the answer comes from the item as it was before its breaking was
  // handled.
  const bool alerts = item_system::alerts_when_broken(user, item.get());
  item_system::on_broken(user, item.get());
  if (alerts && unit->team == "player")
    show_banner(event, "BrokenItem", Value::dict({{"unit", Value(unit->nid)}, {"item", Value(item->uid)}}));
}

}  // namespace

// The last two names must match the command texts that unlock queues, or its queued steps would
// not be found.
void register_unlock_commands(EventCommandCatalog& catalog) {
  catalog.add("unlock", unlock);
  catalog.add("find_unlock", find_unlock);
  catalog.add("spend_unlock", spend_unlock);
}

}  // namespace qv
