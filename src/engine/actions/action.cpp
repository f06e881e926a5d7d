/*
 * Runs apply, execute and reverse through one shared sequence around the subclass's own hook: drop
 * the unit's sprite, run the hook, put the animations back, recalculate the unit and tell the game
 * that its state changed. Saving, text and comparison are built from the class name and the field
 * hooks.
 */
#include "engine/actions/action.h"

#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

template <typename Body>
void Action::run_operation(GameState& game, ActionOperation op, Body body) {
  const bool rebuild = has_operation(sprite_rebuilt_operations(), op);
  const bool recalculate = has_operation(recalculated_operations(), op);
  // Fetched before the body runs, so the later steps use this same unit even if the body changes
  // the field. A null unit skips the sprite and recalculation steps, but the body and the game's
  // notification still run.
  const std::shared_ptr<UnitObject> unit = rebuild || recalculate ? unit_field() : nullptr;
  // The sprite is dropped so that it is built anew for the changed unit;
  // the animations it played come back on the new one.
  std::vector<UnitSpriteAnimation> kept;
  if (rebuild && unit) {
    kept = unit->sprite().animations();
    unit->reset_sprite();
  }
  body();
  if (rebuild && unit)
    for (const UnitSpriteAnimation& animation : kept)
      unit->sprite().add_animation(animation.nid, true, animation.contingent, animation.speed_adj, animation.tint);
  if (recalculate && unit) action::recalc_unit(game, *unit);
  game.on_alter_game_state();
}

void Action::apply(GameState& game) {
  run_operation(game, ActionOperation::Apply, [this, &game] { on_apply(game); });
}

void Action::execute(GameState& game) {
  run_operation(game, ActionOperation::Execute, [this, &game] { on_execute(game); });
}

void Action::reverse(GameState& game) {
  run_operation(game, ActionOperation::Reverse, [this, &game] { on_reverse(game); });
}

Value Action::save() const { return Value::tuple({Value(class_name()), save_fields()}); }

std::string Action::text() const {
  std::string fields = field_text();
  if (fields.empty()) return std::string(class_name());
  return std::string(class_name()) + ": " + fields;
}

bool Action::same_as(const Action& other) const {
  return class_name() == other.class_name() && save_fields() == other.save_fields();
}

}  // namespace qv
