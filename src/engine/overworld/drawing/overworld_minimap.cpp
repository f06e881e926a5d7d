/*
 * Draws the minimap as a prepared background picture with marks laid over it on every call. Tile
 * positions of entities and cursor go through one conversion, which scales them to the part of the
 * picture that depicts the world. The entity marks are gathered anew into a reused list, so they
 * follow the entities without any notice of change.
 */
#include "engine/overworld/drawing/overworld_minimap.h"

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_animation.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"

namespace qv {

using namespace ui_framework;

OverworldMinimap::OverworldMinimap(SpriteDict& sprites, std::string name, UIComponent* parent,
                                   OverworldManager* overworld, OverworldCursor* cursor)
    : UIComponent(std::move(name), parent),
      overworld_(overworld),
      cursor_(cursor),
      player_minimap_marker_(sprites),
      overworld_cursor_marker_(sprites.get("cursor_minimap_marker")) {
  // The colour key is set on a copy, leaving the registry's shared image as it was; the conversion
  // then turns the keyed pixels into transparent ones.
  Surface picture = engine::copy_surface(sprites.get(IMAGE_NAME));
  picture.set_colorkey(engine::Color{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255});
  picture = picture.convert_alpha();
  set_size(picture.get_width(), picture.get_height());
  set_background(picture);

  // Toggles from wherever the component stands; any alignment other than RIGHT becomes RIGHT.
  const auto flip = [](UIComponent& c, double, double) {
    c.set_h_alignment(c.props().h_alignment == HAlignment::RIGHT ? HAlignment::LEFT : HAlignment::RIGHT);
  };
  save_animation(translate_anim(Vec2(0, 0), Vec2(0, WINHEIGHT)), "translate_down");
  save_animation(translate_anim(Vec2(0, WINHEIGHT), Vec2(0, 0)), "translate_up");
  save_animation(std::make_shared<UIAnimation>([](UIComponent&, double, double) { return true; }, flip),
                 "change_alignment");
  save_animation(translate_anim(Vec2(0, 0), Vec2(0, WINHEIGHT)), std::string(EXIT_ANIMATION));
  save_animation(translate_anim(Vec2(0, WINHEIGHT), Vec2(0, 0)), std::string(ENTER_ANIMATION));
}

Point OverworldMinimap::map_spritable_toplefts() const {
  const engine::Size marker = player_minimap_marker_.frame_size();
  return {TRUE_MAP_SIZE.x - marker.w, TRUE_MAP_SIZE.y - marker.h};
}

Point OverworldMinimap::convert_overworld_pos_to_minimap_pos(Vec2 pos) const {
  if (!overworld_) return {0, 0};
  const Point size = overworld_->map_size();
  // A map without width or height would divide by zero below.
  if (size.x <= 0 || size.y <= 0) return {0, 0};
  const Point range = map_spritable_toplefts();
  // With a 4 x 4 marker the range is 60 x 39, so tile (16, 10) on a 32 x 20 map gives x 30 and y
  // 19.5 + 13, cut to 32.
  return {static_cast<int>(pos.x / size.x * range.x + TRUE_MAP_TOPLEFT.x),
          static_cast<int>(pos.y / size.y * range.y + TRUE_MAP_TOPLEFT.y)};
}

// The result refers to the member list, so the next call overwrites it.
const std::vector<std::pair<bool, Point>>& OverworldMinimap::get_entity_positions() {
  marks_.clear();
  if (!overworld_) return marks_;
  for (const auto& [nid, entity] : overworld_->entities()) {
    if (!entity->on_node) continue;
    if (const std::optional<Vec2> position = entity->display_position())
      marks_.emplace_back(entity->team == "player", convert_overworld_pos_to_minimap_pos(*position));
  }
  return marks_;
}

Point OverworldMinimap::get_cursor_position() const {
  if (!cursor_) return {0, 0};
  return convert_overworld_pos_to_minimap_pos(Vec2(cursor_->position.x, cursor_->position.y));
}

Surface OverworldMinimap::to_surf_view(bool no_cull, bool should_not_cull_on_redraw) {
  Surface picture = UIComponent::to_surf_view(no_cull, should_not_cull_on_redraw);
  if (!enabled()) return picture;
  const Surface& marker = player_minimap_marker_.sprite();
  // The player flag is not used here: both kinds of entity get the same marker, at the same
  // shimmer frame. The cursor follows so that it lies on top.
  for (const auto& [is_player, pixel] : get_entity_positions()) engine::blit(picture, marker, pixel);
  if (cursor_) engine::blit(picture, overworld_cursor_marker_, get_cursor_position());
  return picture;
}

}  // namespace qv
