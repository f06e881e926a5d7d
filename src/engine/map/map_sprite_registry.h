#pragma once
// The level's cache of built map sprites (the game's map_sprite_registry):
// one MapSprite per sprite resource and colouring, keyed by the resource
// nid, "_" and the team nid or the palette override nid. Emptied at every
// level start and load, so the recolouring of a sheet happens once a level
// and every later request is a lookup.
//
// load_map_sprite and load_klass_sprite find (or build and keep) the
// sprite of a unit or of a class.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/map/map_sprite.h"

namespace qv {

class UnitObject;
struct UnitPrefab;

class MapSpriteRegistry {
 public:
  MapSprite* get(std::string_view key) const;
  MapSprite& put(std::string key, std::unique_ptr<MapSprite> sprite);
  void clear() { sprites_.clear(); }
  // Drops the sprites whose key, after its last "_", is the team's nid.
  void forget_team(std::string_view team_nid);
  std::size_t size() const { return sprites_.size(); }

 private:
  std::map<std::string, std::unique_ptr<MapSprite>, std::less<>> sprites_;
};

MapSpriteRegistry& map_sprite_registry();

// The sprite of the unit's class in the team's colours: the class sprite
// with the unit's variant appended when that exists, else the plain class
// sprite; null when neither exists. A run-time unit's variant and palette
// override come from its skills.
MapSprite* load_map_sprite(const UnitObject& unit, std::string_view team = "player");
MapSprite* load_map_sprite(const UnitPrefab& unit, std::string_view team = "player");
// The class's own sprite (no variant, no override), or null.
MapSprite* load_klass_sprite(std::string_view klass_nid, std::string_view team = "player");

}  // namespace qv
