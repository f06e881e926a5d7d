#pragma once
// The demo's Prologue moved onto a map scaled up to N x N tiles (its own
// tiles repeated), for the benchmarks of large levels; the demo project
// must be loaded first. Its units keep their places in the top-left copy.

#include <string>
#include <utility>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"

namespace qv::bench {

inline void use_large_prologue_map(int size) {
  LevelPrefab& prologue = *db().levels.get("0");
  const TileMapPrefab& small = *resources().tilemaps.get(*prologue.tilemap);
  const std::string nid = "large_" + std::to_string(size);
  if (!resources().tilemaps.get(nid)) {
    TileMapPrefab large(nid);
    large.width = large.height = size;
    large.autotile_fps = small.autotile_fps;
    large.tilesets = small.tilesets;
    large.layers.clear();
    for (const LayerGrid& layer : small.layers) {
      LayerGrid grown;
      grown.nid = layer.nid;
      grown.foreground = layer.foreground;
      for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
          const Point from{x % small.width, y % small.height};
          if (const std::string* terrain = layer.terrain_grid.get(from)) grown.terrain_grid.set({x, y}, *terrain);
          if (const auto sprite = layer.sprite_grid.find(from); sprite != layer.sprite_grid.end())
            grown.sprite_grid.emplace(Point{x, y}, sprite->second);
        }
      large.layers.append(std::move(grown));
    }
    resources().tilemaps.append(std::move(large));
  }
  prologue.tilemap = nid;
}

}  // namespace qv::bench
