/*
 * Turns a system's name into a running particle system by looking it up in one constexpr table. A
 * row says which class to build, which particle it makes, how many, and how to work out where they
 * start. create_system reads the row, scales the map to pixels, builds the system and runs it
 * ahead before handing it over. The warp flowers bypass the table: their emitter has rate 0 and
 * its particles are added one by one.
 */
#include "engine/map/named_particle_systems.h"

#include <array>
#include <numbers>

#include "engine/graphics/sprites/sprite_dict.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Map rows become a MapParticleSystem and ignore the tile; TileEmitter rows become a
// SimpleParticleSystem and are refused without one.
enum class SystemKind { Map, TileEmitter };

// Bounds from the map's size in pixels (w, h) and the tile (for emitters).
using BoundsRule = CreationBounds (*)(int w, int h, Point tile);

struct NamedSystem {
  std::string_view nid;
  SystemKind kind;
  ParticleKind particle;
  double amount;  // abundance per tile, or rate per second
  BoundsRule bounds;
  // Read for Map rows only; with an empty name no image is looked up and no tint is drawn.
  std::string_view blend_image;
  engine::BlendFlag blend_type;
};

// Fixed pixels whatever the map's size, because fire is drawn in screen space: it starts at y 160
// to 176 and climbs until it leaves at 64.
constexpr CreationBounds screen_bottom(int, int, Point) { return {0, 304, 160, 176}; }
constexpr CreationBounds whole_map(int w, int h, Point) { return {0, w, 0, h}; }
// The bottom strip of the tile, both ends included: tile (2, 3) gives x 32 to 48 and y 59 to 64.
constexpr CreationBounds tile_floor(int, int, Point t) {
  return {16 * t.x, 16 * (t.x + 1), 16 * (t.y + 1) - 5, 16 * (t.y + 1)};
}

constexpr auto ADD = engine::BLEND_RGB_ADD;
constexpr auto MULT = engine::BLEND_RGB_MULT;

// The map kinds start left of (or below) the map by as far as they drift
// sideways while crossing it, so the whole map stays covered.
constexpr std::array<NamedSystem, 13> NAMED_SYSTEMS{{
    {"rain", SystemKind::Map, ParticleKind::Raindrop, 0.1,
     [](int w, int h, Point) { return CreationBounds{-h / 4, w, -16, -8}; }, "", ADD},
    {"snow", SystemKind::Map, ParticleKind::Snow, 0.2,
     [](int w, int h, Point) { return CreationBounds{-h, w, -16, -8}; }, "", ADD},
    {"sand", SystemKind::Map, ParticleKind::Sand, 0.075,
     [](int w, int h, Point) { return CreationBounds{-2 * h, w, h + 16, h + 32}; }, "", ADD},
    {"smoke", SystemKind::Map, ParticleKind::Smoke, 0.075,
     [](int w, int h, Point) { return CreationBounds{-h, w, h, h + 16}; }, "", ADD},
    {"light", SystemKind::Map, ParticleKind::LightMote, 0.02, whole_map, "", ADD},
    {"purple", SystemKind::Map, ParticleKind::PurpleMote, 0.06, whole_map, "", ADD},
    {"dark", SystemKind::Map, ParticleKind::DarkMote, 0.02, whole_map, "", ADD},
    {"fire", SystemKind::Map, ParticleKind::Fire, 0.06, screen_bottom, "particle_bg_fire", ADD},
    {"night", SystemKind::Map, ParticleKind::Night, 0, screen_bottom, "particle_bg_night", MULT},
    {"sunset", SystemKind::Map, ParticleKind::Sunset, 0, screen_bottom, "particle_bg_sunset", MULT},
    {"event_tile", SystemKind::TileEmitter, ParticleKind::EventTileParticle, 6, tile_floor, "", ADD},
    {"switch_tile", SystemKind::TileEmitter, ParticleKind::SwitchTileParticle, 5,
     [](int, int, Point t) { return CreationBounds{16 * t.x, 16 * t.x, 16 * t.y, 16 * t.y}; }, "", ADD},
    {"fire_pillar", SystemKind::TileEmitter, ParticleKind::FirePillar, 12, tile_floor, "", ADD},
}};

// The pointer leads into the static table, so it stays valid and is not the caller's to free; null
// means the name is unknown.
const NamedSystem* find_named_system(std::string_view nid) {
  for (const NamedSystem& row : NAMED_SYSTEMS)
    if (row.nid == nid) return &row;
  return nullptr;
}

constexpr int FLOWER_COUNT = 16;
constexpr double FLOWER_SPEED = 4.5;

}  // namespace

std::unique_ptr<SimpleParticleSystem> create_system(std::string_view nid, int width, int height,
                                                    std::optional<Point> position) {
  const NamedSystem* row = find_named_system(nid);
  if (!row) return nullptr;
  const int w = width * TILEWIDTH;
  const int h = height * TILEHEIGHT;
  std::unique_ptr<SimpleParticleSystem> system;
  if (row->kind == SystemKind::Map) {
    // Counts tiles, not pixels, and cuts the fraction off: smoke at 0.075 on a 15 x 10 map gives
    // 11.25, so 11 particles.
    const int abundance = static_cast<int>(row->amount * width * height);
    Surface blend = row->blend_image.empty() ? Surface() : sprites().get(row->blend_image);
    system = std::make_unique<MapParticleSystem>(NID(nid), row->particle, abundance, row->bounds(w, h, {}),
                                                 std::move(blend), row->blend_type);
  } else {
    if (!position) {
      QV_WARNING("Particle system {} needs a tile position; none was given, so nothing is made", nid);
      return nullptr;
    }
    system = std::make_unique<SimpleParticleSystem>(NID(nid), row->particle, position, row->amount,
                                                    row->bounds(w, h, *position));
  }
  // Runs after construction because it goes through the virtual update, and MapParticleSystem's
  // version is reached only once the object is complete.
  system->prefill();
  return system;
}

// At rate 0 the system flags itself for removal at the first update that leaves it empty, so the
// flowers must be added before it is updated.
std::unique_ptr<SimpleParticleSystem> create_warp_flower_system(bool reverse) {
  return std::make_unique<SimpleParticleSystem>(
      "warp_flower", reverse ? ParticleKind::ReverseWarpFlower : ParticleKind::WarpFlower, std::nullopt, 0,
      CreationBounds{});
}

std::unique_ptr<SimpleParticleSystem> create_warp_flowers(Vec2 center, bool reverse) {
  std::unique_ptr<SimpleParticleSystem> system = create_warp_flower_system(reverse);
  // Sixteen steps of pi / 8 make one full turn; the extra pi / 16 sets the flowers half a step off
  // the axes, the first at 11.25 degrees.
  for (int n = 0; n < FLOWER_COUNT; ++n)
    system->add_particle(center, FLOWER_SPEED, n * std::numbers::pi / 8 + std::numbers::pi / 16);
  return system;
}

}  // namespace qv
