/*
 * Changes who commands a unit by overwriting a field and keeping the earlier value for undo. The
 * constructors take that snapshot, so an action must be built from the state its reverse is to
 * bring back. With a null unit, the unit actions do nothing. A team change goes further: it takes
 * the unit off the map, runs sub-actions around the switch and puts the unit back.
 */
#include "engine/actions/ai_allegiance_actions.h"

#include "data/database/database.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/unit_object.h"
#include "engine/objects/unit_sprite.h"
#include "engine/roam/roam_unit_driver.h"
#include "utilities/logging.h"

namespace qv {

// --- AI ---

ChangeAI::ChangeAI(std::shared_ptr<UnitObject> unit, std::optional<NID> ai)
    : unit(std::move(unit)), ai(std::move(ai)), old_ai(this->unit ? this->unit->ai : std::nullopt) {}

void ChangeAI::on_apply(GameState& game) {
  if (unit) unit->ai = ai;
}
void ChangeAI::on_reverse(GameState& game) {
  if (unit) unit->ai = old_ai;
}

// The snapshot reads the member through `this->` because the parameter has already been moved
// from; `unit` must stay declared before `old_ai`, as members initialise in declaration order.
ChangeRoamAI::ChangeRoamAI(std::shared_ptr<UnitObject> unit, std::optional<NID> roam_ai)
    : unit(std::move(unit)), roam_ai(std::move(roam_ai)),
      old_ai(this->unit ? this->unit->roam_ai : std::nullopt) {}

void ChangeRoamAI::on_apply(GameState& game) {
  if (!unit) return;
  unit->roam_ai = roam_ai;
  for (RoamUnitDriver* driver : free_roam_drivers(game.state())) {
    // When every driver already has the unit, the flag stays false and reverse leaves them all
    // alone.
    if (driver->drives(*unit)) continue;
    driver->add_unit(unit);
    _added_to_roam_ai = true;
  }
}

void ChangeRoamAI::on_reverse(GameState& game) {
  if (!unit) return;
  unit->roam_ai = old_ai;
  if (_added_to_roam_ai)
    for (RoamUnitDriver* driver : free_roam_drivers(game.state()))
      if (driver->drives(*unit)) driver->remove_unit(*unit);
  // Apply only ever sets the flag, so it is cleared here for a later apply to decide afresh.
  _added_to_roam_ai = false;
}

ChangeAIGroup::ChangeAIGroup(std::shared_ptr<UnitObject> unit, std::optional<NID> ai_group)
    : unit(std::move(unit)), ai_group(std::move(ai_group)),
      old_ai_group(this->unit ? this->unit->ai_group : std::nullopt) {}

void ChangeAIGroup::on_apply(GameState& game) {
  if (unit) unit->ai_group = ai_group;
}
void ChangeAIGroup::on_reverse(GameState& game) {
  if (unit) unit->ai_group = old_ai_group;
}

AIGroupPing::AIGroupPing(const GameState& game, NID ai_group)
    : ai_group(std::move(ai_group)), old_active(game.ai_group_active(this->ai_group)) {}

void AIGroupPing::on_apply(GameState& game) {
  if (AIGroupObject* group = game.get_ai_group(ai_group)) group->active = true;
  else QV_WARNING("AIGroupPing: the level has no AI group {}", ai_group);
}
void AIGroupPing::on_reverse(GameState& game) {
  if (AIGroupObject* group = game.get_ai_group(ai_group)) group->active = old_active;
}

// --- Allegiance ---

ChangeParty::ChangeParty(std::shared_ptr<UnitObject> unit, std::optional<NID> party_nid)
    : unit(std::move(unit)), party_nid(std::move(party_nid)),
      old_party_nid(this->unit ? this->unit->party : std::nullopt) {}

void ChangeParty::on_apply(GameState& game) {
  if (unit) unit->party = party_nid;
}
void ChangeParty::on_reverse(GameState& game) {
  if (unit) unit->party = old_party_nid;
}

ChangeFaction::ChangeFaction(std::shared_ptr<UnitObject> unit, std::optional<NID> faction_nid)
    : unit(std::move(unit)), faction_nid(std::move(faction_nid)) {
  if (!this->unit) return;
  old_faction_nid = this->unit->faction;
  old_name = this->unit->name;
  old_desc = this->unit->desc;
}

void ChangeFaction::on_apply(GameState& game) {
  if (!unit) return;
  unit->faction = faction_nid;
  // The faction id changes for any unit, but a named unit, an empty id or an unknown faction keeps
  // the present name and description.
  if (!unit->generic || !faction_nid) return;
  if (const Faction* faction = db().factions.get(*faction_nid)) {
    unit->name = faction->name;
    unit->desc = faction->desc;
  } else {
    QV_WARNING("ChangeFaction: no faction {} to name unit {} after", *faction_nid, unit->nid);
  }
}

void ChangeFaction::on_reverse(GameState& game) {
  if (!unit) return;
  unit->faction = old_faction_nid;
  unit->name = old_name;
  unit->desc = old_desc;
}

ChangeTeam::ChangeTeam(std::shared_ptr<UnitObject> unit, NID team) : unit(std::move(unit)), team(std::move(team)) {
  if (!this->unit) return;
  old_team = this->unit->team;
  action = std::make_shared<Reset>(this->unit);
  // "None" is stored as an id, so `ai` then holds a value and is not an empty optional.
  ai_action = std::make_shared<ChangeAI>(this->unit, NID("None"));
  fog_action1 = std::make_shared<UpdateFogOfWar>(this->unit);
  fog_action2 = std::make_shared<UpdateFogOfWar>(this->unit);
}

std::optional<Point> ChangeTeam::lift(GameState& game) const {
  // Copied before the unit leaves, so that the caller still has the tile to hand to `arrive`.
  const std::optional<Point> position = unit->position;
  if (position) game.leave(*unit);
  return position;
}

void ChangeTeam::refresh_presentation(GameState& game) const {
  if (ThreatBoundary* boundary = game.boundary) boundary->reset_unit(*unit);
  unit->sprite().load_sprites();
}

void ChangeTeam::on_apply(GameState& game) {
  if (!unit) return;
  const std::optional<Point> position = lift(game);
  // Runs before the team is switched, while the unit still counts for its old side. The
  // sub-actions are called directly, not through the runner, so they get no log entries of their
  // own.
  if (fog_action1) fog_action1->apply(game);
  unit->team = team;
  if (action) action->apply(game);
  if (team == "player" && ai_action) ai_action->apply(game);
  if (position) game.arrive(*unit, position);
  if (fog_action2) fog_action2->apply(game);
  refresh_presentation(game);
}

void ChangeTeam::on_reverse(GameState& game) {
  if (!unit) return;
  const std::optional<Point> position = lift(game);
  if (fog_action2) fog_action2->reverse(game);
  unit->team = old_team;
  // Tests the target team, as apply did, because `unit->team` is already the old one. For "enemy"
  // to "player", `unit->team` is "enemy" here, yet the AI replaced by "None" still has to come
  // back.
  if (team == "player" && ai_action) ai_action->reverse(game);
  if (action) action->reverse(game);
  if (fog_action1) fog_action1->reverse(game);
  if (position) game.arrive(*unit, position);
  refresh_presentation(game);
}

}  // namespace qv
