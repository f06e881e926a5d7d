/*
 * Answers questions about the running game for unit sprites by reading game() on each call, with
 * nothing kept between calls. A missing driver, cursor, level view, combat or initiative order
 * gives null, false or an empty optional, so a caller can ask at times when none of them exists.
 */
#include "engine/map/game_unit_sprite_context.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action_log.h"
#include "engine/combat/combat_controller.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/roam/roam_unit_driver.h"
#include "engine/rules/initiative_tracker.h"

namespace qv {
namespace {

// With several drivers only the last in the list answers; with none the roam queries give null or
// false.
const RoamUnitDriver* top_free_roam() {
  const std::vector<RoamUnitDriver*> drivers = free_roam_drivers(game().state());
  return drivers.empty() ? nullptr : drivers.back();
}

}  // namespace

bool GameUnitSpriteContext::free_roam() const { return game().roam_info.roam; }

// free_roam() reads a flag while this looks for a driver, so the result can be null even when that
// flag is set.
const UnitObject* GameUnitSpriteContext::roam_unit() const {
  const RoamUnitDriver* roam = top_free_roam();
  return roam ? roam->roaming_unit() : nullptr;
}

bool GameUnitSpriteContext::roam_talk_found() const {
  const RoamUnitDriver* roam = top_free_roam();
  return roam && roam->talk_partner_near();
}

bool GameUnitSpriteContext::roam_region_found() const {
  const RoamUnitDriver* roam = top_free_roam();
  return roam && roam->visit_region_found();
}

const UnitObject* GameUnitSpriteContext::initiative_current_unit() const {
  const GameState& g = game();
  return g.initiative ? g.initiative->get_current_unit().get() : nullptr;
}

// This cursor is reached through the level view, while the cursor queries below use game().cursor,
// so the two are tested for null separately.
bool GameUnitSpriteContext::cursor_shown() const {
  LevelView* level = game().level_view();
  const LevelCursor* cursor = level ? level->cursor() : nullptr;
  return cursor && cursor->draw_state != LevelCursorDrawState::Hidden;
}

std::optional<Point> GameUnitSpriteContext::cursor_position() const {
  const MapCursor* cursor = game().cursor;
  return cursor ? cursor->get_position() : std::nullopt;
}

const UnitObject* GameUnitSpriteContext::cursor_unit() const {
  const MapCursor* cursor = game().cursor;
  return cursor ? cursor->cur_unit().get() : nullptr;
}

const UnitObject* GameUnitSpriteContext::unit_under_cursor() const {
  const MapCursor* cursor = game().cursor;
  return cursor ? cursor->get_hover() : nullptr;
}

bool GameUnitSpriteContext::threat_shown_for(const UnitObject& unit) const {
  // The stand-in threat grids (no board yet) show nothing.
  LevelView* level = game().level_view();
  const BoundaryInterface* boundary = level ? level->boundary() : nullptr;
  // The unit is matched by nid, and with draw_flag off the answer is false even for a listed unit.
  return boundary && boundary->draw_flag && boundary->displaying_units.count(unit.nid) > 0;
}

const UnitObject* GameUnitSpriteContext::combat_attacker() const {
  const auto combat = game().memory_objects().get<CombatController>("current_combat");
  return combat ? combat->shown_attacker() : nullptr;
}

const UnitObject* GameUnitSpriteContext::combat_defender() const {
  const auto combat = game().memory_objects().get<CombatController>("current_combat");
  return combat ? combat->shown_defender() : nullptr;
}

const UnitObject* GameUnitSpriteContext::hovered_unit() const { return game().action_log().hovered_unit.get(); }

// The pair is ordered, so an option for (A, B) does not answer for (B, A). A pair in both lists
// gives false, since talk_hidden overrides talk_options.
bool GameUnitSpriteContext::talk_option(std::string_view speaker, std::string_view listener) const {
  const GameState& g = game();
  const auto is_pair = [&](const std::pair<NID, NID>& pair) { return pair.first == speaker && pair.second == listener; };
  return std::any_of(g.talk_options.begin(), g.talk_options.end(), is_pair) &&
         std::none_of(g.talk_hidden.begin(), g.talk_hidden.end(), is_pair);
}

}  // namespace qv
