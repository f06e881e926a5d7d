#include "engine/overworld/drawing/overworld_road_sprite.h"

#include <algorithm>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/objects/overworld/road_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

// How far a diagonal's corner pieces reach past the tiles of the road.
constexpr int CORNER_REACH = 8;
// Tiles off the map that are still walked when a road is drawn.
constexpr int MARGIN_TILES = 2;

engine::Rect intersect(engine::Rect a, engine::Rect b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

OverworldRoadSprite::OverworldRoadSprite(const RoadObject& road_object, SpriteDict& sprites)
    : road(road_object), road_sprite_(sprites) {}

void OverworldRoadSprite::update_transition() { fade_.update_transition(engine::get_delta()); }

void OverworldRoadSprite::render(engine::Size full_size) {
  redraw_ = false;
  // Only the tiles on the map and a ring of MARGIN_TILES around it: a tile
  // just off the map still decides the pieces of the edge tile beside it,
  // and nothing further out can reach the map. A road with points far off
  // the map (bad data) thus costs no more than one that stays on it.
  const Bounds clip{-MARGIN_TILES, -MARGIN_TILES, (full_size.w + 15) / 16 - 1 + MARGIN_TILES,
                    (full_size.h + 15) / 16 - 1 + MARGIN_TILES};
  const std::vector<Point> tiles = OverworldRoadSpriteWrapper::road_to_full_points_list(road.prefab, clip);
  if (tiles.empty()) return;
  Point low = tiles.front(), high = tiles.front();
  for (const Point& tile : tiles) {
    low = {std::min(low.x, tile.x), std::min(low.y, tile.y)};
    high = {std::max(high.x, tile.x), std::max(high.y, tile.y)};
  }
  const engine::Rect box{low.x * 16 - CORNER_REACH, low.y * 16 - CORNER_REACH,
                         (high.x - low.x + 1) * 16 + 2 * CORNER_REACH, (high.y - low.y + 1) * 16 + 2 * CORNER_REACH};
  cached_rect_ = intersect(box, {0, 0, full_size.w, full_size.h});
  if (cached_rect_.w == 0 || cached_rect_.h == 0) return;
  cached_surf_ = engine::create_surface({cached_rect_.w, cached_rect_.h}, true);
  road_sprite_.draw_road(cached_surf_, tiles, {cached_rect_.x, cached_rect_.y});
}

Surface& OverworldRoadSprite::draw(Surface& surf, engine::Size full_size, engine::Rect cull_rect) {
  if (redraw_) render(full_size);
  const engine::Rect shown = intersect(cached_rect_, cull_rect);
  if (shown.w == 0 || shown.h == 0) return surf;
  const engine::Rect area{shown.x - cached_rect_.x, shown.y - cached_rect_.y, shown.w, shown.h};
  const Point at{shown.x - cull_rect.x, shown.y - cull_rect.y};
  if (const double t = fade_.translucency(); t > 0) {
    engine::blit(surf, image_mods::make_translucent(engine::subsurface(cached_surf_, area), t), at);
  } else {
    engine::blit(surf, cached_surf_, at, area);  // straight from the kept picture, no copy
  }
  return surf;
}

}  // namespace qv
