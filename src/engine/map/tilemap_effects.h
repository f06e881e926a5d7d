#pragma once
// TilemapEffects: the live weather systems and tile animations (those
// under the units and those over them) of the shown map. The tilemap keeps their saved forms (the model layer sits
// below the map presentation and cannot hold them); the compositor keeps
// the live objects here, made from those saved forms and kept in step with
// them by position in the list, so a save, a load or an action that edits
// the lists is followed on the next frame.
//
// A weather entry is the pair (name, tile position or nothing); an
// animation entry is the saved form MapAnimation::restore reads. An entry
// that cannot be made is reported once and skipped.

#include <memory>
#include <vector>

#include "engine/map/particle_system.h"
#include "engine/platform/surface.h"
#include "utilities/value.h"
#include "utilities/vec2.h"

namespace qv {

class MapAnimation;
class TileMapObject;

class TilemapEffects {
 public:
  TilemapEffects();
  ~TilemapEffects();
  TilemapEffects(const TilemapEffects&) = delete;
  TilemapEffects& operator=(const TilemapEffects&) = delete;

  // Updates every animation of the map's list under the units, drops
  // those that report themselves finished (from the map's saved list too)
  // and draws the rest, `offset` (tiles) added to their positions.
  void update_and_draw_animations(TileMapObject& map, Surface& surf, Vec2 offset);
  // The same for the map's list over the units.
  void update_and_draw_high_animations(TileMapObject& map, Surface& surf, Vec2 offset);
  // Updates every weather system of the map, then draws it with the
  // camera's pixel position taken off.
  void update_and_draw_weather(const TileMapObject& map, Surface& surf, double cull_x, double cull_y);

  // The saved form of a weather system in a tilemap's list.
  static Value weather_entry(const SavedParticleSystem& saved);

 private:
  struct LiveWeather;
  struct LiveAnimation;
  void sync_weather(const TileMapObject& map);
  // The live animations of one of the map's saved lists.
  struct AnimationTrack {
    const TileMapObject* map = nullptr;
    std::vector<LiveAnimation> live;
  };
  static void sync_animations(AnimationTrack& track, const TileMapObject& map, const Value& saved);
  static void update_and_draw(AnimationTrack& track, const TileMapObject& map, Value& saved, Surface& surf,
                              Vec2 offset);

  const TileMapObject* weather_map_ = nullptr;
  std::vector<LiveWeather> weather_;
  AnimationTrack low_;
  AnimationTrack high_;
};

}  // namespace qv
