/*
 * Changes objective texts, the list of run events, a skill's charge and a team's palettes in the
 * game state, and puts them back on undo. The objective and palette actions read the old values
 * when they are built, so they have to be built before anything else makes the change. The charge
 * action takes its snapshots on each application instead, because the hook decides the result.
 * Where the level, team, unit or skill is absent, apply and reverse change nothing.
 */
#include "engine/actions/objective_event_actions.h"

#include <algorithm>
#include <stdexcept>

#include "engine/component_system/skill_system.h"
#include "engine/game/controller_factory.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The objective's text under the key, or null for another key.
std::string* objective_text(LevelObjective& objective, std::string_view key) {
  if (key == "simple") return &objective.simple;
  if (key == "win") return &objective.win;
  if (key == "loss") return &objective.loss;
  return nullptr;
}

// Null stands both for no level and for an unknown key, so the callers need a single test before
// they read or write.
std::string* current_text(const GameState& game, std::string_view key) {
  LevelObject* level = game.level();
  return level ? objective_text(level->objective, key) : nullptr;
}

const Value kCharge("charge");

}  // namespace

// --- Objective ---

ChangeObjective::ChangeObjective(const GameState& game, std::string key_in, std::string string_in)
    : key(std::move(key_in)), string(std::move(string_in)) {
  // A throwaway objective lets the key be checked even when no level is loaded: "win" without a
  // level builds and leaves old_value empty, while "draw" throws.
  LevelObjective none;
  if (!objective_text(none, key)) throw std::invalid_argument("ChangeObjective: the objective has no key " + key);
  if (const std::string* text = current_text(game, key)) old_value = *text;
}

void ChangeObjective::on_apply(GameState& game) {
  if (std::string* text = current_text(game, key)) *text = string;
}
void ChangeObjective::on_reverse(GameState& game) {
  if (std::string* text = current_text(game, key)) *text = old_value;
}

// --- Only-once events ---

void OnlyOnceEvent::on_apply(GameState& game) { game.already_triggered_events.push_back(event_nid); }
// Takes out one entry only, so an event recorded twice still counts as run after one undo.
void OnlyOnceEvent::on_reverse(GameState& game) {
  auto& events = game.already_triggered_events;
  const auto found = std::find(events.begin(), events.end(), event_nid);
  if (found != events.end()) events.erase(found);
}

// --- Charge ---

void TriggerCharge::on_apply(GameState& game) {
  if (!unit || !skill) return;
  // Both reads must come before the hook runs. Whether the key was present is kept apart from its
  // value, since the undo either writes the old value back or erases the key.
  had_charge = skill->data.contains(kCharge);
  old_charge = skill->data.get(kCharge);
  skill_system::trigger_charge(*unit, *skill);
  new_charge = skill->data.get(kCharge);
}

void TriggerCharge::on_reverse(GameState& game) {
  // new_charge is still none when apply found no unit or skill, and then there is nothing to put
  // back.
  if (!skill || new_charge.is_none()) return;
  if (had_charge) skill->data.set_item(kCharge, old_charge);
  else skill->data.erase(kCharge);
}

// --- Team palettes ---

ChangeTeamPalette::ChangeTeamPalette(const GameState& game, NID team_in, std::optional<std::string> map_sprite_palette,
                                     std::optional<std::string> combat_variant_palette,
                                     std::optional<std::string> combat_color)
    : team(std::move(team_in)), map_sprite_palette(std::move(map_sprite_palette)),
      combat_variant_palette(std::move(combat_variant_palette)), combat_color(std::move(combat_color)) {
  // For an unknown team the old palettes stay empty.
  if (const auto* held = game.teams.find(team); held && *held) {
    old_map_sprite_palette = (*held)->map_sprite_palette;
    old_combat_variant_palette = (*held)->combat_variant_palette;
    old_combat_color = (*held)->combat_color;
  }
}

void ChangeTeamPalette::change(GameState& game, const std::optional<std::string>& map_sprite, const std::optional<std::string>& variant,
                               const std::optional<std::string>& color) const {
  const auto* held = game.teams.find(team);
  if (!held || !*held) {
    QV_WARNING("ChangeTeamPalette: no team {}", team);
    return;
  }
  (*held)->change_palettes(map_sprite, variant, color);
  // The order matters: the palettes are changed first, then the built sprites are dropped, and
  // only then do the units reload, or they could pick up the old colours again.
  controller_factory().forget_team_map_sprites(team);
  for (const auto& unit : game.units())
    if (unit->team == team) unit->sprite().load_sprites();
}

void ChangeTeamPalette::on_apply(GameState& game) { change(game, map_sprite_palette, combat_variant_palette, combat_color); }
void ChangeTeamPalette::on_reverse(GameState& game) {
  change(game, old_map_sprite_palette, old_combat_variant_palette, old_combat_color);
}

}  // namespace qv
