#pragma once
// OverworldRoadSprite: one road drawn once from its pieces and kept. The
// kept picture covers only the road's bounding box, widened by the 8
// pixels a diagonal's corners reach into the tiles around it (and cut to
// the map), not the whole map: a picture of the map's size per road would
// grow with roads x map area. Only the road's tiles on or just around the
// map are walked, so a point far off the map costs nothing. Each frame
// cuts the view's part out of it; a fading road takes a translucent copy
// of that part, and the kept picture never changes.

#include <vector>

#include "engine/overworld/drawing/fade_transition.h"
#include "engine/overworld/drawing/overworld_road_sprite_wrapper.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class RoadObject;
class SpriteDict;

class OverworldRoadSprite {
 public:
  // The road must outlive the sprite (the manager's roads do). The pieces
  // are cut from the sheet in `sprites`.
  OverworldRoadSprite(const RoadObject& road, SpriteDict& sprites);

  void set_transition(std::string_view new_state) { fade_.set_transition(new_state); }
  void update_transition();
  void update() { update_transition(); }
  bool draw_anyway() const { return fade_.draw_anyway(); }

  // `full_size` is the map's size in pixels; the first call renders the road.
  Surface& draw(Surface& surf, engine::Size full_size, engine::Rect cull_rect);

  const FadeTransition& transition() const { return fade_; }
  bool redraw() const { return redraw_; }
  // The kept picture and the map rectangle it covers.
  const Surface& cached_surf() const { return cached_surf_; }
  engine::Rect cached_rect() const { return cached_rect_; }

  const RoadObject& road;

 private:
  void render(engine::Size full_size);

  OverworldRoadSpriteWrapper road_sprite_;
  FadeTransition fade_;
  Surface cached_surf_;
  engine::Rect cached_rect_;
  bool redraw_ = true;
};

}  // namespace qv
