#include "engine/map/current_tilemap.h"

#include <utility>

namespace qv {
namespace {

TilemapSizeSource& installed_source() {
  static TilemapSizeSource source;
  return source;
}

}  // namespace

void install_current_tilemap_size(TilemapSizeSource source) { installed_source() = std::move(source); }

std::optional<TileSize> current_tilemap_size() {
  const TilemapSizeSource& source = installed_source();
  return source ? source() : std::nullopt;
}

}  // namespace qv
