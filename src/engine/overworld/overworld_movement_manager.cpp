/*
 * Walks entities along point paths, one update at a time. begin_move records a path whose last
 * element is the start, update advances each recorded move by the clock, and done removes the
 * record, settles which node the entity stands on and runs its callback. Between two points the
 * position is interpolated from the time elapsed, so speed does not hang on the frame rate. A stop
 * request only marks the entity until the walk reaches a revealed node.
 */
#include "engine/overworld/overworld_movement_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/settings.h"
#include "engine/game/services.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/frame_time.h"
#include "utilities/logging.h"

namespace qv {

namespace {

std::string path_text(const std::vector<Vec2>& path) {
  std::string out = "[";
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("({}, {})", path[i].x, path[i].y);
  }
  return out + "]";
}

// An adjustment of 0 or 1, like having no move at all, means the unit speed from the settings.
double speed_multiplier(const OverworldMovementData* move, const Services& services) {
  if (move && move->options.speed_adj != 0 && move->options.speed_adj != 1)
    return move->options.speed_adj * OVERWORLD_MS_PER_SPEED_UNIT;
  return services.settings().get(setting::unit_speed);
}

}  // namespace

void OverworldMovementManager::begin_move(OverworldEntityObject& entity, std::vector<Vec2> path,
                                          OverworldMoveOptions options) {
  QV_INFO("Overworld Entity {} begin move: {}", entity.nid, path_text(path));
  if (path.empty()) return;
  entity.set_display_position(path.back());
  if (!camera_follow_ && options.follow) camera_follow_ = entity.nid;
  // A stop asked for during an earlier move must not end this one.
  clear_stop_request(entity.nid);
  OverworldMovementData move;
  // Equal to the first point to be reached, so the first update finds a segment of no length,
  // completes it at once and stamps last_update for the real walk.
  move.last_update_position = path.back();
  move.path = std::move(path);
  move.options = std::move(options);
  // A new order replaces a running one, and the old order's callback is dropped with it.
  if (OverworldMovementData* existing = find(entity.nid))
    *existing = std::move(move);
  else
    moving_entities_.emplace_back(entity.nid, std::move(move));
}

void OverworldMovementManager::update() {
  const std::int64_t now = engine::get_time();
  // Moves end, and callbacks begin new ones, during the pass.
  snapshot_.clear();
  for (const auto& [nid, move] : moving_entities_) snapshot_.push_back(nid);
  for (const NID& nid : snapshot_) {
    OverworldMovementData* move = find(nid);
    // A callback run earlier in this pass may have ended the move.
    if (!move) continue;
    const auto* found = manager_->entities().find(nid);
    if (!found || !*found) {
      QV_ERROR("Could not find entity with nid {}", nid);
      erase(nid);
      continue;
    }
    // Holds a share of the entity, so it outlives a callback that deletes it from the registry.
    const std::shared_ptr<OverworldEntityObject> entity = *found;
    if (!update_move(*entity, *move, now)) done(*entity);
  }
}

// Returns true while the move goes on. At most one path point is reached per call.
bool OverworldMovementManager::update_move(OverworldEntityObject& entity, OverworldMovementData& move,
                                           std::int64_t now) {
  OverworldEntityAvatar* avatar = entity.avatar();
  if (avatar && !avatar->is_moving()) {
    avatar->set_moving(true);
    if (!move.options.mute) avatar->play_footsteps();
  }
  const Vec2 start = move.last_update_position;
  const Vec2 end = move.path.back();
  const Vec2 direction{end.x - start.x, end.y - start.y};
  double progress = 1;
  if (start != end) {
    const double ms_per_tile = OVERWORLD_MOVEMENT_SPEED_MULTIPLIER * speed_multiplier(&move, services_);
    const auto segment_time = static_cast<std::int64_t>(std::hypot(direction.x, direction.y) * ms_per_tile);
    // At 100 ms per tile a segment of 2 tiles takes 200 ms, so 50 ms in, progress is 0.25. A time
    // truncated to 0 keeps progress at 1 and avoids dividing by zero.
    if (segment_time > 0)
      progress = std::clamp(static_cast<double>(now - move.last_update) / static_cast<double>(segment_time), 0.0, 1.0);
  }
  if (avatar) {
    // While the entity lingers at a point, last_update lies ahead of now and progress is clamped
    // to 0, so the steps fall silent.
    if (progress <= 0)
      avatar->stop_footsteps();
    else if (!move.options.mute)
      avatar->play_footsteps();
  }
  if (progress < 1) {
    entity.set_display_position(Vec2(start.x + direction.x * progress, start.y + direction.y * progress));
    if (avatar) avatar->face(direction);
    return true;
  }
  move.last_update = now + move.options.linger;
  move.path.pop_back();
  move.last_update_position = end;
  entity.set_display_position(end);
  // Stops only on a revealed node, never between nodes; the rest of the path is then abandoned.
  if (stop_requested(entity.nid) && manager_->node_at(end)) return false;
  return !move.path.empty();
}

void OverworldMovementManager::done(OverworldEntityObject& entity) {
  const NID nid = entity.nid;
  std::function<void()> callback;
  // Taken out before erase destroys the record. It runs after the record is gone and on_node is
  // set, so it can begin a new move for the same entity.
  if (OverworldMovementData* move = find(nid)) callback = std::move(move->options.after_move_callback);
  erase(nid);
  clear_stop_request(nid);
  if (OverworldEntityAvatar* avatar = entity.avatar()) {
    avatar->stop_footsteps();
    avatar->set_moving(false);
  }
  const std::optional<Vec2> at = entity.display_position();
  const OverworldNodeObject* node = at ? manager_->node_at(*at) : nullptr;
  // Ending away from a revealed node leaves the entity on no node.
  entity.on_node = node ? std::optional<NID>(node->nid()) : std::nullopt;
  if (callback) callback();
  if (camera_follow_ == nid) camera_follow_.reset();
}

void OverworldMovementManager::interrupt_movement(const NID& nid) {
  if (!stop_requested(nid)) abort_movement_.push_back(nid);
}

void OverworldMovementManager::finish_all_movement() {
  for (auto& [nid, move] : moving_entities_) {
    const auto* found = manager_->entities().find(nid);
    if (!found || !*found) continue;
    OverworldEntityObject& entity = **found;
    // The path is reversed, so its front is the final destination. Entities jump there without
    // their callbacks being run.
    const Vec2 destination = move.path.empty() ? move.last_update_position : move.path.front();
    entity.set_display_position(destination);
    const OverworldNodeObject* node = manager_->node_at(destination);
    entity.on_node = node ? std::optional<NID>(node->nid()) : std::nullopt;
    if (OverworldEntityAvatar* avatar = entity.avatar()) {
      avatar->stop_footsteps();
      avatar->set_moving(false);
    }
  }
  moving_entities_.clear();
  abort_movement_.clear();
}

std::optional<Vec2> OverworldMovementManager::get_next_position(const NID& nid) const {
  const OverworldMovementData* move = find(nid);
  if (!move || move->path.empty()) return std::nullopt;
  return move->path.back();
}

std::int64_t OverworldMovementManager::get_last_update(const NID& nid) const {
  const OverworldMovementData* move = find(nid);
  // May lie in the future while the entity lingers; 0 when it has no move.
  return move ? move->last_update : 0;
}

double OverworldMovementManager::get_movement_speed_multiplier(const NID& nid) const {
  return speed_multiplier(find(nid), services_);
}

bool OverworldMovementManager::stop_requested(const NID& nid) const {
  return std::find(abort_movement_.begin(), abort_movement_.end(), nid) != abort_movement_.end();
}

// The pointer leads into the list itself and must not be used after that move is erased.
OverworldMovementData* OverworldMovementManager::find(const NID& nid) {
  for (auto& [key, move] : moving_entities_)
    if (key == nid) return &move;
  return nullptr;
}

const OverworldMovementData* OverworldMovementManager::find(const NID& nid) const {
  for (const auto& [key, move] : moving_entities_)
    if (key == nid) return &move;
  return nullptr;
}

void OverworldMovementManager::erase(const NID& nid) {
  std::erase_if(moving_entities_, [&](const auto& entry) { return entry.first == nid; });
}

void OverworldMovementManager::clear_stop_request(const NID& nid) { std::erase(abort_movement_, nid); }

}  // namespace qv
