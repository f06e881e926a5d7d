/*
 * Keeps the installed size source in one function-local static, built on first use, so it can be
 * installed or read during static initialisation too.
 */
#include "engine/map/current_tilemap.h"

#include <utility>

#include "engine/map/map_seams.h"

namespace qv {
namespace {

TilemapSizeSource& installed_source() { return map_seams().current_tilemap_size; }

}  // namespace

MapSeams& map_seams() {
  static MapSeams seams;
  return seams;
}

void install_current_tilemap_size(TilemapSizeSource source) { installed_source() = std::move(source); }

std::optional<TileSize> current_tilemap_size() {
  const TilemapSizeSource& source = installed_source();
  // Calling an empty std::function would throw, hence the test.
  return source ? source() : std::nullopt;
}

}  // namespace qv
