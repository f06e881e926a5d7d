#include "engine/overworld/drawing/overworld_node_sprite.h"

#include <algorithm>
#include <cstdint>

#include "data/database/overworld.h"
#include "data/resources/map_icon.h"
#include "data/resources/resources.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Division rounding toward minus infinity: (15 - 16) div 2 is -1.
int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Screen positions beyond this are off every screen, with room to add a
// picture's size without overflow.
constexpr std::int64_t kNodeFarOff = 1'000'000'000;

}  // namespace

OverworldNodeSprite::OverworldNodeSprite(const OverworldNodePrefab& node_prefab, const Services& services)
    : node(node_prefab),
      position(node_prefab.pos),
      services_(services),
      map_icon_(services.resources().map_icons.get(node_prefab.icon)),
      flag_sprite_(services.sprites()) {}

void OverworldNodeSprite::update_transition() { fade_.update_transition(engine::get_delta()); }

Surface OverworldNodeSprite::create_image() {
  if (!map_icon_) map_icon_ = services_.resources().map_icons.get(MapIcon::DEFAULT);
  if (!map_icon_) {
    if (!missing_logged_)
      QV_ERROR("Node \"{}\": neither its icon \"{}\" nor \"{}\" is a map icon; no icon drawn", node.nid, node.icon,
               MapIcon::DEFAULT);
    missing_logged_ = true;
    return Surface();
  }
  return record_image(map_icon_->image, map_icon_->full_path, "Map icon", map_icon_->nid,
                      ImageForm::PER_PIXEL_ALPHA);
}

Point OverworldNodeSprite::get_topleft(engine::Rect cull_rect) const {
  // Worked out wide and held to a range that stays far off the screen, so a
  // node placed absurdly far off the map draws nowhere instead of wrapping.
  const auto on_screen = [](int tile, int offset, int cull) {
    const std::int64_t at = std::int64_t{tile} * 16 + offset - cull;
    return static_cast<int>(std::clamp<std::int64_t>(at, -kNodeFarOff, kNodeFarOff));
  };
  return {on_screen(position.x, offset.x, cull_rect.x), on_screen(position.y, offset.y, cull_rect.y)};
}

Surface& OverworldNodeSprite::draw(Surface& surf, engine::Rect cull_rect, bool has_flag) {
  Surface icon = create_image();
  Surface flag = flag_sprite_.sprite();
  Point topleft = get_topleft(cull_rect);
  if (const double t = fade_.translucency(); t > 0) {
    if (icon) icon = image_mods::make_translucent(icon, t);
    flag = image_mods::make_translucent(flag, t);
  }
  // Centred across the tile (rounded down), bottom on the tile's bottom.
  const int width = icon ? icon.get_width() : 16, height = icon ? icon.get_height() : 16;
  topleft.x -= floor_div(width - 16, 2);
  topleft.y -= height - 16;
  if (icon) engine::blit(surf, icon, topleft);
  if (has_flag) engine::blit(surf, flag, {topleft.x + 6, topleft.y - flag.get_height() + 2});
  return surf;
}

}  // namespace qv
