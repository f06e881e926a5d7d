/*
 * Decides which tiles each unit ability can be used on and carries the ability out. An empty set
 * from targets means it is not available now. The choice made in between reaches apply through the
 * game's shared state: a picked unit through the game memory, a picked tile through the cursor.
 * Most apply methods look both up afresh, return without a change if they are missing, run the
 * change through action::apply and then steer the state machine to the next screen.
 */
#include "engine/rules/abilities.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/board/target_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/reach_painter.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/unit_funcs.h"

namespace qv {

namespace {

using Tiles = Ability::Tiles;

bool constant_on(std::string_view nid) { return truthy(db().constants.value(nid)); }
bool game_var_set(std::string_view nid) { return truthy(game().game_vars.get(std::string(nid))); }

// The game's own handle on the unit, else a view of it that owns nothing
// (a unit made outside the game).
std::shared_ptr<UnitObject> held(UnitObject& unit) {
  std::shared_ptr<UnitObject> found = game().get_unit(unit.nid);
  // Addresses are compared, not nids: a different object registered under the same nid must not
  // receive the changes meant for this one.
  if (found.get() == &unit) return found;
  // The pointer shares no ownership, so it keeps nothing alive and must not outlive the unit.
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), &unit);
}

// The unit this one carries, or null.
std::shared_ptr<UnitObject> traveller_of(const UnitObject& unit) {
  return unit.traveler ? game().get_unit(*unit.traveler) : nullptr;
}

// The unit the player picked, stored by the targeting screen.
std::shared_ptr<UnitObject> picked_unit() {
  const Value* stored = game().memory().find("trade_partner");
  // The memory entry can hold any value, so it counts only as an object of type "UnitObject" with
  // a string key; everything else reads as nobody picked.
  if (!stored || !stored->is_object() || stored->as_object().type != "UnitObject") return nullptr;
  const Value& key = *stored->as_object().key;
  return key.is_string() ? game().get_unit(key.as_string()) : nullptr;
}

int rescue_aid(const UnitObject& unit) { return whole_number(equations::parser().call("rescue_aid", unit)); }
int rescue_weight(const UnitObject& unit) { return whole_number(equations::parser().call("rescue_weight", unit)); }

// The tile under the battle-map cursor, or nothing without a cursor.
std::optional<Point> cursor_tile() {
  if (!game().cursor) return std::nullopt;
  return game().cursor->get_position();
}

// Without a cursor or a tile the cursor stays where it is.
void point_cursor_at(const std::optional<Point>& tile) {
  if (game().cursor && tile) game().cursor->set_pos(*tile);
}

// Asks for the target system and the board as well as a position, because the helpers below use
// all three without testing them again.
bool on_board(const UnitObject& unit) { return unit.position && game().target_system && game().board; }

// The tiles of the adjacent units for which `keep(other)` holds.
template <typename Keep>
Tiles adjacent_unit_tiles(UnitObject& unit, Keep keep) {
  Tiles out;
  if (!on_board(unit)) return out;
  for (UnitObject* other : game().target_system->get_adj_units(unit))
    if (other && other->position && keep(*other)) out.insert(*other->position);
  return out;
}

// The same over the adjacent units the unit counts as allies.
template <typename Keep>
Tiles adjacent_ally_tiles(UnitObject& unit, Keep keep) {
  Tiles out;
  if (!on_board(unit)) return out;
  for (UnitObject* other : game().target_system->get_adj_allies(unit))
    if (other && other->position && keep(*other)) out.insert(*other->position);
  return out;
}

// The adjacent tiles without a unit for which `keep(tile)` holds.
template <typename Keep>
Tiles adjacent_free_tiles(UnitObject& unit, Keep keep) {
  Tiles out;
  if (!on_board(unit)) return out;
  for (const Point tile : game().target_system->get_adjacent_positions(*unit.position))
    if (!game().board->get_unit(tile) && keep(tile)) out.insert(tile);
  return out;
}

enum class Reach { Weapons, Spells };

// Paints the reach on the map as possible attacks (spell attacks); false
// when there is nothing to paint. A game without a map that paints (no
// level shown) still gets the answer.
bool paint_reach(const Tiles& reach, Reach kind) {
  // The answer depends on the reach alone; the painter only adds the display.
  if (reach.empty()) return false;
  if (ReachPainter* painter = game().highlight ? game().highlight->reach_painter() : nullptr) {
    if (kind == Reach::Weapons)
      painter->display_possible_attacks(reach);
    else
      painter->display_possible_spell_attacks(reach);
  }
  return true;
}

Tiles own_tile(const UnitObject& unit) {
  if (!unit.position) return {};
  return {*unit.position};
}

// Rescue and Take ask the same of the unit: it carries nobody and has not
// attacked, given or dropped this turn.
bool may_pick_up(const UnitObject& unit) {
  // With "pairup" on, neither is offered, since carrying then goes through Pair Up, Separate,
  // Switch and Transfer.
  return !constant_on("pairup") && !unit.traveler && !unit.has_attacked() && !unit.has_given && !unit.has_dropped;
}

}  // namespace

// --- Defaults ---

Tiles Ability::targets(UnitObject&) const { return {}; }
bool Ability::highlights(UnitObject&) const { return false; }
void Ability::apply(UnitObject&) const {}

// --- Attack and Spells: the menu chooses the item ---

Tiles AttackAbility::targets(UnitObject& unit) const {
  if (unit.has_attacked() || !game().target_system) return {};
  return game().target_system->get_all_weapon_targets(unit);
}

bool AttackAbility::highlights(UnitObject& unit) const {
  if (!on_board(unit)) return false;
  // The only standing tile handed over is the unit's own, so the painted reach is what it can
  // attack without moving further.
  const Tiles reach = game().target_system->get_all_attackable_positions_weapons(unit, own_tile(unit));
  return paint_reach(reach, Reach::Weapons);
}


Tiles SpellAbility::targets(UnitObject& unit) const {
  if (unit.has_attacked() || !game().target_system) return {};
  return game().target_system->get_all_spell_targets(unit);
}

bool SpellAbility::highlights(UnitObject& unit) const {
  if (!on_board(unit)) return false;
  const Tiles reach = game().target_system->get_all_attackable_positions_spells(unit, own_tile(unit));
  return paint_reach(reach, Reach::Spells);
}


// --- Talk and Support ---

Tiles TalkAbility::targets(UnitObject& unit) const {
  const auto& options = game().talk_options;
  return adjacent_unit_tiles(unit, [&](const UnitObject& other) {
    return std::find(options.begin(), options.end(), std::pair<NID, NID>{unit.nid, other.nid}) != options.end();
  });
}


void TalkAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> other = picked_unit();
  // The targeting screen is still running this frame; the pop is queued.
  game().state().back();
  action::apply(std::make_shared<HasTraded>(self));
  if (game().events) {
    EventTrigger trigger{.nid = "on_talk", .unit1 = self, .position = unit.position, .region = nullptr};
    // A missing partner does not stop the talk; the event then carries an empty "unit2".
    trigger.extra.set_item("unit2", other ? other->memo_key() : Value());
    game().events->trigger(trigger);
  }
}

Tiles SupportAbility::targets(UnitObject& unit) const {
  // Needs supports switched on for this game, the constant that allows conversations in battle,
  // and a support controller.
  if (!game_var_set("_supports") || !support_constant("combat_convos") || !game().supports) return {};
  // Asking makes no support pair: a pair the game has not made yet reads
  // as no points, and its first rank is seen as locked and viewable.
  return adjacent_unit_tiles(unit, [&](const UnitObject& other) {
    return game().supports->find_supportable_pair(unit.nid, other.nid).has_value();
  });
}


void SupportAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> other = picked_unit();
  if (!other || !game().supports) return;
  // The pair is asked for again here to learn the rank. This comes before the state is popped, so
  // a pair that offers nothing leaves everything unchanged.
  const auto offered = game().supports->find_supportable_pair(unit.nid, other->nid);
  if (!offered) return;
  const auto& [pair_nid, rank] = *offered;
  // The targeting screen is still running this frame; the pop is queued.
  game().state().back();
  action::apply(std::make_shared<HasTraded>(self));
  if (game().events) {
    EventTrigger trigger{.nid = "on_support", .unit1 = self, .position = unit.position, .region = nullptr};
    trigger.extra.set_item("unit2", other->memo_key());
    trigger.extra.set_item("support_rank_nid", Value(rank));
    trigger.extra.set_item("is_replay", Value(false));
    game().events->trigger(trigger);
  }
  // Stands outside the event test, so the rank is unlocked even when no event queue exists to play
  // the conversation.
  action::apply(std::make_shared<UnlockSupportRank>(game(), pair_nid, rank));
}

// --- Carrying: Drop, Rescue, Take, Give ---

Tiles DropAbility::targets(UnitObject& unit) const {
  // A unit that rescued somebody this turn cannot drop them in the same turn.
  if (constant_on("pairup") || unit.has_attacked() || unit.has_rescued) return {};
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  if (!traveller) return {};
  // The terrain is judged for the traveller, not the carrier: a tile the carrier could stand on is
  // left out if its traveller could not.
  return adjacent_free_tiles(unit, [&](Point tile) { return movement_funcs::check_weakly_traversable(*traveller, tile); });
}


// The cursor still marks the chosen tile here. The traveller is fetched before the drop, because
// the unit may no longer name it afterwards, and canto still asks about it.
void DropAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  const std::optional<Point> tile = cursor_tile();
  if (!traveller || !tile) return;
  action::apply(std::make_shared<Drop>(game(), self, traveller, *tile));
  if (skill_system::has_canto(unit, traveller.get())) {
    // Canto: the unit may move on with what canto leaves it.
    action::apply(std::make_shared<HasAttacked>(self));
    game().state().change("move");
    action::apply(std::make_shared<SetMovementLeft>(self, skill_system::canto_movement(unit, traveller.get())));
    // The arrows are placed after the movement left is set, as they belong to the move that canto
    // grants.
    if (game().cursor) game().cursor->place_arrows();
  } else {
    game().state().change("free");
    // The cursor was on the drop tile, so it is put back on the carrier.
    point_cursor_at(unit.position);
    unit_funcs::wait(self);
  }
}

Tiles RescueAbility::targets(UnitObject& unit) const {
  if (!may_pick_up(unit)) return {};
  // Worked out once, since it depends on the rescuer alone. The limit is inclusive: an aid of 9
  // lifts a weight of 9 but not 10. An ally who already carries somebody is left out.
  const int aid = rescue_aid(unit);
  return adjacent_ally_tiles(unit, [&](const UnitObject& ally) { return !ally.traveler && rescue_weight(ally) <= aid; });
}

void RescueAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> rescuee = picked_unit();
  if (!rescuee) return;
  // Canto is asked before the rescue is applied, while Drop asks after its action; keep that order
  // when sharing code between the two.
  if (skill_system::has_canto(unit, rescuee.get())) {
    action::apply(std::make_shared<HasAttacked>(self));
    game().state().change("move");
    action::apply(std::make_shared<SetMovementLeft>(self, skill_system::canto_movement(unit, rescuee.get())));
    if (game().cursor) game().cursor->place_arrows();
    point_cursor_at(unit.position);
    action::apply(std::make_shared<Rescue>(self, rescuee));
  } else {
    game().state().change("free");
    point_cursor_at(unit.position);
    action::apply(std::make_shared<Rescue>(self, rescuee));
    // The wait comes last, once the rescue is done, because it ends the unit's turn.
    unit_funcs::wait(self);
  }
}

Tiles TakeAbility::targets(UnitObject& unit) const {
  if (!may_pick_up(unit)) return {};
  const int aid = rescue_aid(unit);
  return adjacent_ally_tiles(unit, [&](const UnitObject& ally) {
    const std::shared_ptr<UnitObject> carried = traveller_of(ally);
    // The weight that counts is that of the carried unit, not of the ally who hands it over.
    return carried && rescue_weight(*carried) <= aid;
  });
}

void TakeAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> other = picked_unit();
  if (!other) return;
  // Marks the trade and returns to the menu instead of waiting, so the unit can still choose
  // another ability. Give follows the same steps.
  action::apply(std::make_shared<HasTraded>(self));
  action::apply(std::make_shared<Take>(self, other));
  game().state().change("menu");
}

Tiles GiveAbility::targets(UnitObject& unit) const {
  if (constant_on("pairup") || unit.has_attacked() || unit.has_rescued) return {};
  // A unit that took somebody this turn may pass them on only when "give_and_take" is on.
  if (unit.has_taken && !constant_on("give_and_take")) return {};
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  if (!traveller) return {};
  // The roles are turned round from Rescue: the weight is fixed and each ally's aid is measured
  // against it, so a traveller of weight 7 can go to an ally with aid 7 but not 6.
  const int weight = rescue_weight(*traveller);
  return adjacent_ally_tiles(unit, [&](const UnitObject& ally) { return !ally.traveler && rescue_aid(ally) >= weight; });
}

void GiveAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> other = picked_unit();
  if (!other) return;
  action::apply(std::make_shared<HasTraded>(self));
  action::apply(std::make_shared<Give>(self, other));
  game().state().change("menu");
}

// --- Pairing: Pair Up, Separate, Switch, Transfer ---

Tiles PairUpAbility::targets(UnitObject& unit) const {
  if (!constant_on("pairup") || constant_on("attack_stance_only") || unit.traveler) return {};
  // Being allied is not enough here: the partner must be on the very same team and carry nobody.
  return adjacent_ally_tiles(unit, [&](const UnitObject& ally) { return ally.team == unit.team && !ally.traveler; });
}

void PairUpAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> leader = picked_unit();
  if (!leader) return;
  // The picked unit becomes the leader and the acting unit joins it, which is why the cursor ends
  // on the leader's tile.
  action::apply(std::make_shared<PairUp>(self, leader));
  // The clear must come before the change, or the new state would be cleared along with the old
  // ones.
  game().state().clear();
  game().state().change("free");
  point_cursor_at(leader->position);
}

Tiles SeparateAbility::targets(UnitObject& unit) const {
  if (!constant_on("pairup") || unit.has_attacked()) return {};
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  if (!traveller) return {};
  // Uses the full traversability test, where Drop uses the weak one, so the two can offer
  // different tiles on the same ground.
  return adjacent_free_tiles(unit, [&](Point tile) { return movement_funcs::check_traversable(*traveller, tile); });
}

void SeparateAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  const std::optional<Point> tile = cursor_tile();
  // A missing traveller or cursor ends it here, before any action or change of state.
  if (!traveller || !tile) return;
  action::apply(std::make_shared<Separate>(game(), self, traveller, tile));
  game().state().change("free");
  point_cursor_at(unit.position);
  // Separating ends the turn of the unit that stayed; there is no canto case as there is for Drop.
  unit_funcs::wait(self);
}

Tiles SwitchAbility::targets(UnitObject& unit) const {
  if (!constant_on("pairup") || !unit.position) return {};
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  // The traveller will take over this tile, so it must be able to stand there; otherwise the
  // switch is not offered.
  if (!traveller || !movement_funcs::check_traversable(*traveller, *unit.position)) return {};
  // Nobody else is involved, so the unit's own tile stands for the choice.
  return own_tile(unit);
}

void SwitchAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> traveller = traveller_of(unit);
  if (!traveller) return;
  action::apply(std::make_shared<SwitchPaired>(self, traveller));
  // The traveller becomes the cursor's current unit before the menu opens, so that the menu is for
  // the new leader.
  if (game().cursor) game().cursor->set_cur_unit(traveller);
  game().state().clear();
  game().state().change("menu");
}

Tiles TransferAbility::targets(UnitObject& unit) const {
  if (!constant_on("pairup") || unit.has_given) return {};
  return adjacent_ally_tiles(unit, [&](const UnitObject& ally) {
    // One of the two must carry somebody; it also holds when both do, but not when neither does.
    return ally.team == unit.team && (unit.traveler || ally.traveler);
  });
}

void TransferAbility::apply(UnitObject& unit) const {
  const std::shared_ptr<UnitObject> self = held(unit);
  const std::shared_ptr<UnitObject> other = picked_unit();
  if (!other) return;
  action::apply(std::make_shared<HasTraded>(self));
  action::apply(std::make_shared<Transfer>(self, other));
  // The old states are dropped first, so the menu opens on an empty stack.
  game().state().clear();
  game().state().change("menu");
}

// --- Item, Supply, Trade ---

Tiles ItemAbility::targets(UnitObject& unit) const { return unit.items.empty() ? Tiles{} : own_tile(unit); }

Tiles SupplyAbility::targets(UnitObject& unit) const {
  if (!game_var_set("_convoy")) return {};
  // A unit with the tag "Convoy" is its own supplier, so its neighbours are not searched.
  if (unit.has_tag("Convoy")) return own_tile(unit);
  const Tiles suppliers = adjacent_ally_tiles(
      unit, [&](const UnitObject& ally) { return ally.team == unit.team && ally.has_tag("AdjConvoy"); });
  // The supplier's tile only decides whether the ability is offered; the target is the unit's own
  // tile in either case.
  return suppliers.empty() ? Tiles{} : own_tile(unit);
}


Tiles TradeAbility::targets(UnitObject& unit) const {
  if (!constant_on("trade")) return {};
  // Looks at all adjacent units, not just allies, and leaves the decision to the skill system.
  Tiles out = adjacent_unit_tiles(
      unit, [&](UnitObject& other) { return truthy(skill_system::can_trade(unit, &other)); });
  // A carried unit has no tile beside the carrier, so a trade with it is offered on the carrier's
  // own tile.
  if (const std::shared_ptr<UnitObject> traveller = traveller_of(unit))
    if (unit.position && truthy(skill_system::can_trade(unit, traveller.get()))) out.insert(*unit.position);
  return out;
}


void TradeAbility::apply(UnitObject&) const { game().state().change("trade"); }

// --- The lists ---

namespace {
// One constant object for each ability, alive for the whole program, so the lists below can hold
// plain pointers to them.
const AttackAbility attack;
const SpellAbility spells;
const TalkAbility talk;
const SupportAbility support;
const DropAbility drop;
const RescueAbility rescue;
const TakeAbility take;
const GiveAbility give;
const PairUpAbility pair_up;
const SeparateAbility separate;
const SwitchAbility switch_places;
const TransferAbility transfer;
const ItemAbility item;
const SupplyAbility supply;
const TradeAbility trade;
}  // namespace

// Holds the primary abilities followed by the others, in the same order as the two lists below. A
// new ability has to be entered here and in one of those, with both sizes raised; a size larger
// than its list would leave null pointers at the end.
const std::array<const Ability*, 15> ABILITIES = {&attack, &spells,   &talk,          &support,  &drop,
                                                  &rescue, &take,     &give,          &pair_up,  &separate,
                                                  &switch_places, &transfer, &item, &supply, &trade};
const std::array<const Ability*, 3> PRIMARY_ABILITIES = {&attack, &spells, &talk};
const std::array<const Ability*, 12> OTHER_ABILITIES = {&support,  &drop,          &rescue,   &take,
                                                        &give,     &pair_up,       &separate, &switch_places,
                                                        &transfer, &item,          &supply,   &trade};

}  // namespace qv
