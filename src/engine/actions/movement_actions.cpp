/*
 * Moves units about the map, brings them on and takes them off, and can undo each of these.
 * Constructors note the unit's position where a reverse will need it, so an action should be built
 * just before it runs, and the unit must not be null. The changes of place go through the game
 * state's leave and arrive calls, with a unit leaving its old tile before it arrives on another.
 * Many actions carry a fog of war action that runs after the unit has settled and is reversed
 * before the unit is moved back. The variants differ mainly in the sprite offset and transition
 * they set.
 */
#include "engine/actions/movement_actions.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/tilemap_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// A unit without a position is on no tile, so there is nothing to leave.
void leave_if_placed(GameState& game, UnitObject& unit) {
  if (unit.position) game.leave(unit);
}

// The sprite offset and transition of a slide across the map's edge: the
// tile's border (west, east, north, south, in that order) or else the
// given direction decides the side; nothing when neither applies.
struct BorderSlide {
  Point offset;
};

std::optional<BorderSlide> border_slide(GameState& game, const UnitObject& unit, Point tile, std::optional<std::string> direction,
                                        int distance) {
  static constexpr std::array<std::string_view, 4> directions = {"west", "east", "north", "south"};
  // An unknown direction is logged and dropped, so the slide then depends on the tile's border
  // alone.
  if (direction && std::find(directions.begin(), directions.end(), *direction) == directions.end()) {
    QV_WARNING("Unit {}: fade direction \"{}\" is none of west, east, north, south; taken as none", unit.nid,
               *direction);
    direction.reset();
  }
  const TileMapObject* map = game.tilemap();
  const bool on_border = map && map->on_border(tile);
  if (!on_border && !direction) return std::nullopt;
  // Without a map the size counts as zero and only a given direction gets this far.
  const int width = map ? map->width : 0;
  const int height = map ? map->height : 0;
  const auto is = [&](std::string_view d) { return direction == d; };
  // The sides are tested in order and the first hit wins. A corner tile (0, 0) slides west, and an
  // inner tile with "east" and distance 16 gives an offset of (16, 0). A tile on the north edge
  // with "west" goes west, since that test comes first.
  if (tile.x == 0 || is("west")) return BorderSlide{{-distance, 0}};
  if (tile.x == width - 1 || is("east")) return BorderSlide{{distance, 0}};
  if (tile.y == 0 || is("north")) return BorderSlide{{0, -distance}};
  if (tile.y == height - 1 || is("south")) return BorderSlide{{0, distance}};
  return std::nullopt;
}

}  // namespace

// --- Move ---

Move::Move(std::shared_ptr<UnitObject> unit, Point new_pos, std::optional<std::vector<Point>> path, bool event,
           bool follow, int speed, bool silent)
    : unit(std::move(unit)), new_pos(new_pos), path(std::move(path)), event(event), follow(follow),
      speed(speed ? speed : settings().get(setting::unit_speed)), silent(silent) {
  // These read the member through `this->`, because the parameter of the same name has been moved
  // from.
  old_pos = this->unit->position;
  prev_movement_left = this->unit->movement_left();
  has_moved = this->unit->has_moved();
}

void Move::on_apply(GameState& game) {
  // The path is filled in with an empty one so that it can be dereferenced below.
  if (!path) path.emplace();
  if (path->empty()) QV_WARNING("Move of unit {} has no path: it stays where it stands", unit->nid);
  // The walk is handed to the movement system; this function does not itself change the unit's
  // position.
  if (game.movement) game.movement->begin_move(unit, *path, event, follow, speed, silent);
}

void Move::on_execute(GameState& game) {
  // The movement left is read before the unit leaves and its moved flag changes, so that the value
  // written back is the one it started with.
  const int left = unit->movement_left();
  leave_if_placed(game, *unit);
  unit->set_has_moved(true);
  // After a reverse, the saved value is used. For example, a unit with 5 movement that had 2 left
  // after walking is put back to 5 by the reverse, which stores the 2, and a replay sets 2 again.
  unit->set_movement_left(new_movement_left.value_or(left));
  game.arrive(*unit, new_pos);
}

void Move::on_reverse(GameState& game) {
  leave_if_placed(game, *unit);
  // Has to be read before the old value is restored at the end, or the replay would lose what the
  // walk had left.
  new_movement_left = unit->movement_left();
  unit->set_has_moved(has_moved);
  if (old_pos) game.arrive(*unit, *old_pos);
  // Set after the arrival, so the restored amount is the final word.
  unit->set_movement_left(prev_movement_left);
}

XCOMMove::XCOMMove(std::shared_ptr<UnitObject> unit, Point new_pos, std::optional<std::vector<Point>> path,
                   bool event, bool follow, int speed)
    : ActionClass(unit, new_pos, std::move(path), event, follow, speed),
      has_attacked_action(std::make_shared<HasAttacked>(unit)) {}

void XCOMMove::on_apply(GameState& game) {
  Move::on_apply(game);
  // The attacked flag is set through `execute` even on apply, as soon as the walk has been handed
  // over and without waiting for it to end.
  has_attacked_action->execute(game);
}
void XCOMMove::on_execute(GameState& game) {
  Move::on_execute(game);
  has_attacked_action->execute(game);
}
void XCOMMove::on_reverse(GameState& game) {
  Move::on_reverse(game);
  has_attacked_action->reverse(game);
}

// --- Instant moves ---

SimpleMove::SimpleMove(std::shared_ptr<UnitObject> unit, Point new_pos) : ActionClass(RestoreTag{}) {
  // Move's walk snapshots (movement left, moved flag) are not taken: an
  // instant move neither reads nor saves them.
  this->unit = std::move(unit);
  this->new_pos = new_pos;
  old_pos = this->unit->position;
  update_fow_action = std::make_shared<UpdateFogOfWar>(this->unit);
}

void SimpleMove::relocate(GameState& game) {
  leave_if_placed(game, *unit);
  game.arrive(*unit, new_pos);
  // Fog is updated from the tile the unit now stands on, so it must follow the arrival.
  update_fow_action->apply(game);
}

void SimpleMove::on_apply(GameState& game) { relocate(game); }
// Same steps as `relocate`, except that the fog action is replayed with `execute` instead of
// applied.
void SimpleMove::on_execute(GameState& game) {
  leave_if_placed(game, *unit);
  game.arrive(*unit, new_pos);
  update_fow_action->execute(game);
}
void SimpleMove::on_reverse(GameState& game) {
  // Fog is undone first, the mirror of the apply order, while the unit still stands on the new
  // tile.
  update_fow_action->reverse(game);
  leave_if_placed(game, *unit);
  if (old_pos) game.arrive(*unit, *old_pos);
}

void ForcedMovement::on_apply(GameState& game) {
  // The offset, at 16 per tile, draws the sprite at its old tile while the unit already belongs to
  // the new one. From (3, 5) to (5, 5) it is (-32, 0). A unit that had no position gets no offset.
  if (old_pos) unit->sprite().set_offset({(old_pos->x - new_pos.x) * 16, (old_pos->y - new_pos.y) * 16});
  unit->sprite().set_transition("fake_in");
  relocate(game);
}

template <typename Derived>
void TransitionMove<Derived>::on_apply(GameState& game) {
  // The transition name comes from the derived class at compile time, so each such move only has
  // to declare it.
  this->unit->sprite().set_transition(Derived::transition);
  this->relocate(game);
}

// --- Swap ---

Swap::Swap(std::shared_ptr<UnitObject> unit1, std::shared_ptr<UnitObject> unit2)
    : unit1(std::move(unit1)), unit2(std::move(unit2)) {
  pos1 = this->unit1->position;
  pos2 = this->unit2->position;
  update_fow_action1 = std::make_shared<UpdateFogOfWar>(this->unit1);
  update_fow_action2 = std::make_shared<UpdateFogOfWar>(this->unit2);
}

void Swap::on_apply(GameState& game) {
  // Both units leave before either arrives, so neither is placed on a tile the other still holds.
  leave_if_placed(game, *unit1);
  leave_if_placed(game, *unit2);
  // Each unit takes the other's noted tile. If the first had no position, the second ends off the
  // map while the first takes the second's tile.
  if (pos1) game.arrive(*unit2, *pos1);
  if (pos2) game.arrive(*unit1, *pos2);
  update_fow_action1->apply(game);
  update_fow_action2->apply(game);
}

void Swap::on_reverse(GameState& game) {
  update_fow_action1->reverse(game);
  update_fow_action2->reverse(game);
  // The same two-step order as the swap: clear both tiles, then put each unit back on its own.
  leave_if_placed(game, *unit1);
  leave_if_placed(game, *unit2);
  if (pos2) game.arrive(*unit2, *pos2);
  if (pos1) game.arrive(*unit1, *pos1);
}

// --- Quick arrive and leave ---

QuickArrive::QuickArrive(std::shared_ptr<UnitObject> unit, Point pos, bool test)
    : unit(std::move(unit)), pos(pos), test(test) {}

// Places the unit without a fog action; `test` is passed on unchanged to both the arrival and the
// reverse's leave.
void QuickArrive::on_apply(GameState& game) { game.arrive(*unit, pos, test); }
void QuickArrive::on_reverse(GameState& game) {
  if (unit->position) game.leave(*unit, test);
}

QuickLeave::QuickLeave(std::shared_ptr<UnitObject> unit, bool test, bool keep_position)
    : unit(std::move(unit)), test(test), keep_position(keep_position) {
  old_pos = this->unit->position;
}

void QuickLeave::on_apply(GameState& game) {
  if (unit->position) game.leave(*unit, test);
  // Written after the leave, so the unit ends with its noted position even though it has left its
  // tile.
  if (keep_position) unit->position = old_pos;
}
void QuickLeave::on_reverse(GameState& game) {
  // A unit that had no position when the action was built is not placed anywhere.
  if (old_pos) game.arrive(*unit, *old_pos, test);
}

// --- Arrivals ---

ArriveOnMap::ArriveOnMap(std::shared_ptr<UnitObject> unit, Point pos)
    : unit(std::move(unit)), pos(pos), update_fow_action(std::make_shared<UpdateFogOfWar>(this->unit)) {}

void ArriveOnMap::on_apply(GameState& game) {
  game.arrive(*unit, pos);
  // The previous position starts out as the arrival tile itself; the reverse clears it instead of
  // restoring an earlier value.
  unit->previous_position = pos;
  update_fow_action->apply(game);
}

void ArriveOnMap::on_reverse(GameState& game) {
  update_fow_action->reverse(game);
  unit->previous_position.reset();
  leave_if_placed(game, *unit);
}

template <typename Derived>
void TransitionArrival<Derived>::on_apply(GameState& game) {
  // The arrival runs first and the transition is set on the sprite afterwards.
  ArriveOnMap::on_apply(game);
  this->unit->sprite().set_transition(Derived::transition);
}

FadeIn::FadeIn(std::shared_ptr<UnitObject> unit, Point pos, std::optional<std::string> fade_direction)
    : ActionClass(std::move(unit), pos), fade_direction(std::move(fade_direction)) {}

void FadeIn::on_apply(GameState& game) {
  ArriveOnMap::on_apply(game);
  // At distance 16, one tile, the sprite starts just beyond the edge: a unit arriving at (0, 4)
  // gets the offset (-16, 0). Away from the border and with no direction given, it fades in on the
  // spot.
  if (const auto slide = border_slide(game, *unit, pos, fade_direction, 16)) {
    unit->sprite().set_offset(slide->offset);
    unit->sprite().set_transition("fake_in");
  } else {
    unit->sprite().set_transition("fade_in");
  }
}

// --- Departures ---

LeaveMap::LeaveMap(std::shared_ptr<UnitObject> unit)
    : unit(std::move(unit)), update_fow_action(std::make_shared<UpdateFogOfWar>(this->unit)) {
  old_pos = this->unit->position;
}

void LeaveMap::on_apply(GameState& game) {
  // A walk still in progress is stopped and its sprite reset first, so the movement system no
  // longer drives a unit that is off the map.
  if (MovementSystem* movement = game.movement.get(); movement && movement->is_moving(*unit)) {
    movement->stop(*unit);
    unit->sprite().reset();
  }
  // The unit may already be off the map; the remaining steps run all the same.
  leave_if_placed(game, *unit);
  unit->previous_position.reset();
  update_fow_action->apply(game);
}

void LeaveMap::on_reverse(GameState& game) {
  update_fow_action->reverse(game);
  // The previous position becomes the tile the unit left from, matching what an arrival there
  // would set.
  unit->previous_position = old_pos;
  if (old_pos) game.arrive(*unit, *old_pos);
  unit->sprite().change_state("normal");
}

template <typename Derived>
void TransitionDeparture<Derived>::on_apply(GameState& game) {
  // The transition is set while the unit is still on the map, before the departure takes it off.
  this->unit->sprite().set_transition(Derived::transition);
  LeaveMap::on_apply(game);
}

FadeOut::FadeOut(std::shared_ptr<UnitObject> unit, std::optional<std::string> fade_direction)
    : ActionClass(std::move(unit)), fade_direction(std::move(fade_direction)) {}

void FadeOut::on_apply(GameState& game) {
  // The position is read before the departure below. The slide is only 2 here, against 16 for the
  // fade in, and a unit with no position gets the plain fade.
  const auto slide = unit->position ? border_slide(game, *unit, *unit->position, fade_direction, 2) : std::nullopt;
  if (slide) {
    unit->sprite().set_offset(slide->offset);
    unit->sprite().set_transition("fake_out");
  } else {
    unit->sprite().set_transition("fade_out");
  }
  LeaveMap::on_apply(game);
}

// --- Registration ---

void RegisterUnit::on_apply(GameState& game) { game.full_register(unit); }

void RegisterUnit::on_reverse(GameState& game) {
  QV_DEBUG("Unregistering unit {} and it's items and skills", unit->nid);
  GameState& g = game;
  // Skills go first and items next, each from last to first, and the unit itself goes last, once
  // the things it owns are unregistered.
  const auto skills = unit->all_skills();
  for (auto skill = skills.rbegin(); skill != skills.rend(); ++skill) g.unregister_skill(**skill);
  for (auto item = unit->items.rbegin(); item != unit->items.rend(); ++item) g.unregister_item(**item);
  g.unregister_unit(*unit);
}

// The transition actions are made in other files (the registry, event
// commands); their shared steps are compiled here once.
template class TransitionMove<Warp>;
template class TransitionMove<Swoosh>;
template class TransitionMove<FadeMove>;
template class TransitionArrival<WarpIn>;
template class TransitionArrival<SwooshIn>;
template class TransitionDeparture<WarpOut>;
template class TransitionDeparture<SwooshOut>;

}  // namespace qv
