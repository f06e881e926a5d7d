#pragma once
// The particle systems made by name: the weather of a map and the effects
// of single tiles, one table row each, and the warp-flower bursts that
// unit sprites and the turnwheel fill by hand.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/map/particle_system.h"
#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

// The system `nid` for a map of width x height tiles, prefilled; the tile
// effects ("event_tile", "switch_tile", "fire_pillar") sit at `position`.
// An unknown name gives nothing; a tile effect without a position gives
// nothing and a warning.
std::unique_ptr<SimpleParticleSystem> create_system(std::string_view nid, int width, int height,
                                                    std::optional<Point> position = std::nullopt);

// An empty emitter of rate 0 named "warp_flower", for bursts filled by hand.
std::unique_ptr<SimpleParticleSystem> create_warp_flower_system(bool reverse);

// A burst of 16 flowers from `center` (pixels) at angles n pi/8 + pi/16,
// speed 4.5; the reverse kind curls back in to the centre.
std::unique_ptr<SimpleParticleSystem> create_warp_flowers(Vec2 center, bool reverse);

}  // namespace qv
