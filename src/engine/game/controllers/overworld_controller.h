#pragma once
// The controller of the overworld: the level it leads to, its map and the
// selected party entity. The game keeps the controller of the last
// overworld shown, and asks it for the level, map and party only while the
// overworld's map view is displayed.
//
// The overworld screens install the real one (an OverworldScene, which
// also owns the shown overworld's cursor, camera, movement and map view);
// before any overworld is shown the game holds none.

#include <optional>

#include "utilities/types.h"

namespace qv {

class OverworldScene;
class TileMapObject;

class OverworldController {
 public:
  virtual ~OverworldController() = default;
  // The nid of the level the overworld leads to, or nothing.
  virtual std::optional<NID> next_level() const = 0;
  virtual TileMapObject* tilemap() const = 0;
  // The party nid of the selected party entity, or nothing.
  virtual std::optional<NID> selected_entity_nid() = 0;
  // Selects the party entity of that nid.
  virtual void select_entity(const NID& party_nid) = 0;
  // The same pieces as the overworld layer's classes; null for others.
  virtual OverworldScene* scene() { return nullptr; }
};

}  // namespace qv
