/*
 * Keeps live weather and animation objects matched, index by index, to the lists saved in the
 * tilemap, then updates and draws them. Each draw call first syncs: objects whose saved entry is
 * unchanged are kept, and changed or new entries are made again. Weather only reads the map, while
 * animations also write back, removing finished entries from the saved list. The two animation
 * tracks share the same code but hold separate state.
 */
#include "engine/map/tilemap_effects.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "engine/graphics/sprites/animation.h"
#include "engine/map/named_particle_systems.h"
#include "engine/objects/tilemap_object.h"
#include "utilities/logging.h"

namespace qv {

// The saved value is kept beside the object made from it, so a later sync can tell whether the
// entry has changed.
struct TilemapEffects::LiveWeather {
  Value saved;
  std::unique_ptr<SimpleParticleSystem> system;  // null when it could not be made
};

struct TilemapEffects::LiveAnimation {
  Value saved;
  std::unique_ptr<MapAnimation> anim;  // null when it could not be made
};

namespace {

// Accepts a pair of a string and either two integers or none; any other shape gives nothing, and
// the caller then reports the entry.
std::optional<SavedParticleSystem> read_weather(const Value& entry) {
  if (!entry.is_sequence() || entry.size() != 2 || !entry.items()[0].is_string()) return std::nullopt;
  SavedParticleSystem saved{entry.items()[0].as_string(), std::nullopt};
  const Value& pos = entry.items()[1];
  if (pos.is_sequence() && pos.size() == 2 && pos.items()[0].is_int() && pos.items()[1].is_int())
    saved.pos = Point{static_cast<int>(pos.items()[0].as_int()), static_cast<int>(pos.items()[1].as_int())};
  else if (!pos.is_none())
    return std::nullopt;
  return saved;
}

}  // namespace

// Constructor and destructor are defined here because the vectors' element types are complete only
// in this source file.
TilemapEffects::TilemapEffects() = default;
TilemapEffects::~TilemapEffects() = default;

Value TilemapEffects::weather_entry(const SavedParticleSystem& saved) {
  Value pos = saved.pos ? Value::tuple({saved.pos->x, saved.pos->y}) : Value();
  return Value::tuple({Value(saved.nid), std::move(pos)});
}

void TilemapEffects::sync_weather(const TileMapObject& map) {
  // Maps are told apart by address. On a change the old systems are dropped even where the new map
  // has equal entries, since they were made for the other map's size.
  if (weather_map_ != &map) {
    weather_.clear();
    weather_map_ = &map;
  }
  const std::vector<Value>* entries = map.weather.is_sequence() ? &map.weather.items() : nullptr;
  const std::size_t count = entries ? entries->size() : 0;
  if (weather_.size() > count) weather_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Value& entry = (*entries)[i];
    // Matching is by index: if A is removed from A, B, then B moves to index 0, differs from the A
    // stored there and is made anew, starting over.
    if (i < weather_.size() && weather_[i].saved == entry) continue;
    LiveWeather live{entry, nullptr};
    if (const std::optional<SavedParticleSystem> saved = read_weather(entry))
      live.system = create_system(saved->nid, map.width, map.height, saved->pos);
    // The failed entry is still stored with a null system, so the next sync finds it unchanged and
    // neither retries nor reports it again.
    if (!live.system) QV_ERROR("Tilemap {}: weather entry {} cannot be made", map.nid, entry.repr());
    if (i < weather_.size())
      weather_[i] = std::move(live);
    else
      weather_.push_back(std::move(live));
  }
}

// Follows the same steps as sync_weather, on the track it is given. Afterwards the live list is as
// long as the saved one, which update_and_draw relies on when it uses one index for both.
void TilemapEffects::sync_animations(AnimationTrack& track, const TileMapObject& map, const Value& saved) {
  if (track.map != &map) {
    track.live.clear();
    track.map = &map;
  }
  std::vector<LiveAnimation>& live = track.live;
  const std::vector<Value>* entries = saved.is_sequence() ? &saved.items() : nullptr;
  const std::size_t count = entries ? entries->size() : 0;
  if (live.size() > count) live.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Value& entry = (*entries)[i];
    if (i < live.size() && live[i].saved == entry) continue;
    // MapAnimation::restore reports an entry it cannot use.
    LiveAnimation made{entry, MapAnimation::restore(entry)};
    if (i < live.size())
      live[i] = std::move(made);
    else
      live.push_back(std::move(made));
  }
}

void TilemapEffects::update_and_draw(AnimationTrack& track, const TileMapObject& map, Value& saved, Surface& surf,
                                     Vec2 offset) {
  sync_animations(track, map, saved);
  std::vector<LiveAnimation>& live = track.live;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < live.size(); ++i) {
    LiveAnimation& anim = live[i];
    // An entry with no live object is not counted as finished, so it stays in both lists and is
    // merely not drawn.
    if (anim.anim && anim.anim->update()) continue;  // finished: dropped below
    if (anim.anim) anim.anim->draw(surf, offset);
    // Survivors slide down over the gaps in both lists together, keeping their order. With three
    // entries and the second finished, index 2 moves to 1 and kept ends at 2. The test avoids
    // moving an element onto itself.
    if (kept != i) {
      live[kept] = std::move(anim);
      saved.items()[kept] = std::move(saved.items()[i]);
    }
    ++kept;
  }
  // The saved value is touched only if something finished. That also covers a saved value that is
  // no sequence, as the live list is then empty.
  if (kept != live.size()) {
    live.resize(kept);
    saved.items().resize(kept);
  }
}

void TilemapEffects::update_and_draw_animations(TileMapObject& map, Surface& surf, Vec2 offset) {
  update_and_draw(low_, map, map.animations, surf, offset);
}

void TilemapEffects::update_and_draw_high_animations(TileMapObject& map, Surface& surf, Vec2 offset) {
  update_and_draw(high_, map, map.high_animations, surf, offset);
}

void TilemapEffects::update_and_draw_weather(const TileMapObject& map, Surface& surf, double cull_x, double cull_y) {
  sync_weather(map);
  for (LiveWeather& live : weather_) {
    if (!live.system) continue;
    live.system->update();
    live.system->draw(surf, cull_x, cull_y);
  }
}

}  // namespace qv
