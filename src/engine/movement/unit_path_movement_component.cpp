/*
 * Moves a unit by consuming its path from the back: update slides the sprite toward path.back(),
 * and when the tile's time is up step() checks it, pays for it and makes it the unit's position.
 * Construction calls start(), which takes the unit off the board, and finish() puts it back, so
 * the two must stay paired. The visited tiles collected on the way let a surprise choose where the
 * unit ends.
 */
#include "engine/movement/unit_path_movement_component.h"

#include <algorithm>

#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "utilities/logging.h"

namespace qv {

namespace {

std::string text_of(Point p) { return fmt::format("({}, {})", p.x, p.y); }

}  // namespace

UnitPathMovementComponent::UnitPathMovementComponent(std::shared_ptr<UnitObject> unit, std::vector<Point> path,
                                                     bool event, bool follow, bool muted, int speed)
    : MovementComponent(std::move(unit), follow, muted), path(std::move(path)), event(event), speed(speed) {
  // Taken before start() can shorten the path, so a path holding only the unit's own tile still
  // has a goal.
  if (!this->path.empty()) goal = this->path.front();
  // The class is final, so this virtual call from the constructor reaches the start() below.
  start();
}

std::optional<Vec2> UnitPathMovementComponent::get_camera_position() const {
  if (!unit()->position) return std::nullopt;
  return Vec2(*unit()->position);
}

void UnitPathMovementComponent::start() {
  UnitObject& walker = *unit();
  walker.sprite().change_state("moving");
  // Drops the tile the unit stands on, leaving the next one at the back: from (1,2), the path
  // (3,2), (2,2), (1,2) begins with a step to (2,2).
  if (!path.empty() && walker.position == path.back()) path.pop_back();
  if (!path.empty() && walker.position)
    walker.sprite().handle_net_position({path.back().x - walker.position->x, path.back().y - walker.position->y});
  if (walker.position) {
    visited_.push_back(*walker.position);
    // Off the board while it walks, so it blocks nobody; it keeps its tile.
    QuickLeave(unit(), false, true).apply(game());
  }
  if (!muted) walker.sound().play();
  last_update = engine::get_time();
}

void UnitPathMovementComponent::update(std::int64_t current_time) {
  if (!active) return;
  UnitObject& walker = *unit();
  if (!walker.position) {
    QV_ERROR("Unit {} is no longer on the map", walker.nid);
    active = false;
    return;
  }
  // The share of the current tile covered: 50 ms at speed 100 gives 0.5. The lower bound of 1
  // avoids dividing by zero, and the clamp limits a late frame to one tile.
  const double progress =
      std::clamp(static_cast<double>(current_time - last_update) / std::max(speed, 1), 0.0, 1.0);
  if (!path.empty()) {
    const Point next = path.back();
    const Point delta{next.x - walker.position->x, next.y - walker.position->y};
    walker.sprite().handle_net_position(delta);
    // Halfway to a tile on the right the offset is 16 * 0.5 * 1 = 8 pixels. At full progress it
    // returns to zero, because step() then moves the position itself and a leftover offset would
    // be added to it.
    if (progress < 1.0)
      walker.sprite().set_offset({static_cast<int>(16 * progress * delta.x), static_cast<int>(16 * progress * delta.y)});
    else
      walker.sprite().set_offset({0, 0});
  }
  if (progress < 1.0) return;
  last_update = current_time;
  // True means step() has already finished the walk. Otherwise the frame that takes the last tile
  // also ends it, as a surprise if a region interrupts there.
  if (!path.empty() && step()) return;
  if (path.empty()) finish(!movement_funcs::check_region_interrupt(walker).empty());
}

bool UnitPathMovementComponent::step() {
  UnitObject& walker = *unit();
  const Point next = path.back();
  path.pop_back();
  // A path tile equal to the current position is neither checked nor paid for.
  if (next != walker.position) {
    const bool is_final_pos = next == goal;
    // Checked before the position changes, so a refused step leaves the unit on the last tile it
    // reached.
    if (!movement_funcs::check_position(walker, next, {.is_final_pos = is_final_pos, .event = event})) {
      QV_DEBUG("{} can't move any further", walker.nid);
      finish(true);
      return true;
    }
    QV_DEBUG("{} moved to {}", walker.nid, text_of(next));
    walker.consume_movement(movement_funcs::get_mcost(&walker, next));
    movement_funcs::handle_terrain_traversal(walker, next, is_final_pos);
  }
  walker.position = next;
  visited_.push_back(next);
  // A direct change of position: memoised answers about the old tile go.
  game().on_alter_game_state();
  return false;
}

Point UnitPathMovementComponent::surprise_tile() const {
  const GameBoard* board = game().board.get();
  // Searches backward from the newest tile: with A, B, C visited and C occupied, the answer is B.
  // Without a board the newest tile is taken. The caller makes sure that the list is not empty.
  for (auto tile = visited_.rbegin(); tile != visited_.rend(); ++tile)
    if (!board || !board->get_unit(*tile)) return *tile;
  return visited_.front();
}

void UnitPathMovementComponent::finish(bool surprise) {
  // A walk can be told to finish more than once, for example by stop() before the next update
  // drops it; only the first call has effects.
  if (!active) return;
  active = false;
  const std::shared_ptr<UnitObject>& walker = unit();
  GameState& g = game();
  if (surprise) {
    g.cues.play_sfx("Surprise");
    walker->sprite().change_state("normal");
    walker->sprite().reset();
    walker->sprite().add_animation("MapSurprise", false);
    const std::optional<Point> stop_tile =
        visited_.empty() ? walker->position : std::optional<Point>(surprise_tile());
    action::apply(std::make_shared<SetPosition>(walker, stop_tile));
    action::apply(std::make_shared<HasAttacked>(walker));
    if (walker->team == "player") {
      g.cues.clear_screens();
      g.cues.push_screen("free");
      g.cues.push_screen("wait");
    }
    if (g.ai && g.ai->unit() && g.ai->unit()->nid == walker->nid) g.ai->interrupt();
  }
  // Comes after the surprise branch so that the unit arrives at the position SetPosition leaves,
  // not on the tile where it was interrupted.
  if (walker->position) QuickArrive(walker, *walker->position).apply(g);
  walker->sound().stop();
  // A walk run by an event ends with Reset instead of being marked as moved.
  if (event) {
    walker->sprite().change_state("normal");
    action::apply(std::make_shared<Reset>(walker));
    action::apply(std::make_shared<UpdateFogOfWar>(walker));
  } else {
    walker->set_has_moved(true);
  }
}

}  // namespace qv
