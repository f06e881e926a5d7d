/*
 * Places the required units and clears turn flags as preparation opens, and draws the key hint and
 * money box for the management screens. The two functions share nothing but the game state they
 * are given.
 */
#include "engine/screens/prep/prep_funcs.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/events.h"
#include "engine/platform/surface_ops.h"

namespace qv {

void setup_units(GameState& game) {
  for (const auto& unit : game.get_units_in_party()) {
    // Asked again for each unit, after the one before has arrived, so a tile just filled is not
    // handed out twice. When no tile is left, the remaining units stay off the map.
    const std::optional<Point> spot = game.get_next_formation_spot();
    if (unit->has_tag("Required") && spot && !unit->position) std::make_shared<ArriveOnMap>(unit, *spot)->apply(game);
  }
  std::vector<std::shared_ptr<UnitObject>> living;
  for (const auto& unit : game.registries().units())
    if (!unit->dead) living.push_back(unit);
  action::apply(std::make_shared<ResetAll>(living));
}

void draw_funds(Surface& surf, GameState& game) {
  // A key setting that is not a number leaves the name empty, and only ": Info" is shown.
  const Value code = game.services().settings().value_of("key_INFO");
  std::string key = code.is_int() ? engine::get_key_name(static_cast<std::int32_t>(code.as_int())) : std::string();
  // The unsigned char parameter matters: toupper is undefined for negative char values.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
  render_text(surf, {"text-yellow"}, {key}, {}, {123, 143});
  // The label starts where the key name ends: a name 20 pixels wide puts it at 143.
  render_text(surf, {"text"}, {": Info"}, {}, {123 + text_width("text-blue", key), 143});
  if (const Surface box = game.services().sprites().get("funds_display")) engine::blit(surf, box, {168, 137});
  // Right-aligned at 219, so larger sums grow to the left inside the box.
  render_text(surf, {"text-blue"}, {std::to_string(game.get_money())}, {}, {219, 141}, HAlignment::RIGHT);
}

}  // namespace qv
