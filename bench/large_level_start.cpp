// The start of the demo's Prologue on a map scaled up to N x N tiles (its
// own tiles repeated): the time of build_new and start_level, and the
// process's peak resident memory above what it held before the start. One
// size a run, so each peak is its own:
//
//   bench_large_level_start 300
//   bench_large_level_start 120
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/resources/tilemap_prefab.h"
#include "engine/objects/tilemap_object.h"
#include "support/demo_project.h"
#include "support/process_memory.h"
#include "utilities/logging.h"

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 300;
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  qv::bench::load_demo_project();

  qv::LevelPrefab& prologue = *qv::db().levels.get("0");
  const qv::TileMapPrefab& small = *qv::resources().tilemaps.get(*prologue.tilemap);
  qv::TileMapPrefab large("large");
  large.width = large.height = size;
  large.autotile_fps = small.autotile_fps;
  large.tilesets = small.tilesets;
  large.layers.clear();
  for (const qv::LayerGrid& layer : small.layers) {
    qv::LayerGrid grown;
    grown.nid = layer.nid;
    grown.foreground = layer.foreground;
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) {
        const qv::Point from{x % small.width, y % small.height};
        if (const std::string* terrain = layer.terrain_grid.get(from)) grown.terrain_grid.set({x, y}, *terrain);
        if (const auto sprite = layer.sprite_grid.find(from); sprite != layer.sprite_grid.end())
          grown.sprite_grid.emplace(qv::Point{x, y}, sprite->second);
      }
    large.layers.append(std::move(grown));
  }
  qv::resources().tilemaps.append(std::move(large));
  prologue.tilemap = "large";

  const double idle = qv::bench::resident_mib();
  const auto start = std::chrono::steady_clock::now();
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("0");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  qv::set_log_sink(std::move(previous));
  std::printf("%d x %d map: level start %.3f s; peak resident %.0f MiB, %.0f MiB above the %.0f MiB before the start\n",
              size, size, seconds, qv::bench::peak_mib(), qv::bench::peak_mib() - idle, idle);
  return g.tilemap() && g.tilemap()->width == size ? 0 : 1;
}
