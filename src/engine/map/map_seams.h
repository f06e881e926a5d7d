#pragma once
// The map presentation's replaceable parts, held in one place: what
// start-up installs through the install_* function beside each part's
// interface and tests replace. Empty parts are the stand-ins, made when
// first asked for; assigning a default-made MapSeams puts every part back
// at once, which the test harness does before each test.

#include <memory>

#include "engine/map/current_tilemap.h"
#include "engine/map/unit_health_bar.h"

namespace qv {

class UnitSpriteContext;

struct MapSeams {
  TilemapSizeSource current_tilemap_size;
  HealthBarFactory health_bar_factory;
  std::shared_ptr<UnitSpriteContext> unit_sprite_context;
};

MapSeams& map_seams();

}  // namespace qv
