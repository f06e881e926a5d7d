/*
 * Keeps an ordered queue of unit nids, each with an optional start time. should_die enters a unit,
 * update starts its animation or finishes it through force_death, and miracle takes it out alive.
 * Callers can repeat update until it returns true, which means the queue is empty.
 */
#include "engine/actions/death_manager.h"

#include <algorithm>
#include <memory>

#include "engine/actions/action_runner.h"
#include "engine/actions/death_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/flicker_clearing.h"
#include "engine/platform/frame_time.h"

namespace qv {

std::vector<DeathManager::Entry>::iterator DeathManager::find(const NID& nid) {
  return std::find_if(dying_units_.begin(), dying_units_.end(), [&](const Entry& e) { return e.first == nid; });
}

void DeathManager::remove(const NID& nid) {
  const auto found = find(nid);
  if (found != dying_units_.end()) dying_units_.erase(found);
}

void DeathManager::should_die(UnitObject& unit) {
  unit.is_dying = true;
  const auto found = find(unit.nid);
  // A unit queued again keeps its place, but its animation starts over at the next update.
  if (found != dying_units_.end()) found->second.reset();
  else dying_units_.emplace_back(unit.nid, std::nullopt);
}

void DeathManager::miracle(UnitObject& unit) {
  unit.is_dying = false;
  remove(unit.nid);
  UnitSprite& sprite = unit.sprite();
  // The cast gives null for a sprite without this interface, and the step is skipped.
  if (auto* flickers = dynamic_cast<ClearsFlicker*>(&sprite)) flickers->clear_flicker();
  sprite.change_state("normal");
  sprite.set_transition("normal");
}

void DeathManager::force_death(UnitObject& unit) {
  unit.is_dying = false;
  // Only the registered object itself dies; another object with the same nid is just taken off the
  // queue.
  if (auto held = game_.get_unit(unit.nid); held && held.get() == &unit)
    action::apply(game_, std::make_shared<Die>(game_, held));
  remove(unit.nid);
}

bool DeathManager::update() {
  const std::int64_t now = engine::get_time();
  // The units queued when the update began, in queue order: a death may
  // change the queue.
  const std::vector<Entry> queued = dying_units_;
  for (const auto& [nid, started] : queued) {
    const auto unit = game_.get_unit(nid);
    if (!unit) {
      // Left in, this entry would keep the queue from ever emptying.
      remove(nid);
      continue;
    }
    if (!started) {
      game_.cues.play_sfx("Death");
      unit->sprite().start_flicker(0, default_transition_time, {255, 255, 255}, "add", false);
      unit->sprite().set_transition("fade_out");
      // The loop walks a copy, so the start time must be written to the live entry, if it is still
      // there.
      if (const auto entry = find(nid); entry != dying_units_.end()) entry->second = now;
    } else if (now - *started >= default_transition_time - 50) {
      force_death(*unit);
    }
  }
  return dying_units_.empty();
}

bool DeathManager::is_dying(const UnitObject& unit) const {
  return std::any_of(dying_units_.begin(), dying_units_.end(), [&](const Entry& e) { return e.first == unit.nid; });
}

}  // namespace qv
