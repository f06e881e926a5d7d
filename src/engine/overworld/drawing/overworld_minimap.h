#pragma once
// OverworldMinimap: the overworld's minimap in a bottom corner of the
// screen. Its picture is the engine image "BrisenMinimap", whose 64 x 43
// area from row 13 depicts the world; every entity standing on a node is
// marked there with the shimmering marker, and the cursor with
// "cursor_minimap_marker". The map is scaled separately in x and y onto
// that area less the marker's size, so a marker never leaves it.
//
// Saved animations: "translate_down" and "translate_up" (out of sight
// below the screen and back), "change_alignment" (flips between the left
// and the right corner as it begins), "!exit" and "!enter" (the two
// slides).

#include <utility>
#include <vector>

#include "engine/graphics/ui/ui_component.h"
#include "engine/overworld/drawing/shimmering_minimap_marker.h"

namespace qv {

class OverworldCursor;
class OverworldManager;
class SpriteDict;

class OverworldMinimap final : public ui_framework::UIComponent {
 public:
  static constexpr std::string_view IMAGE_NAME = "BrisenMinimap";
  static constexpr Point TRUE_MAP_SIZE{64, 43};
  static constexpr Point TRUE_MAP_TOPLEFT{0, 13};

  // The picture and the markers come from `sprites`.
  OverworldMinimap(SpriteDict& sprites, std::string name, UIComponent* parent, OverworldManager* overworld,
                   OverworldCursor* cursor);

  // A tile position to a minimap pixel; (0, 0) without a manager.
  Point convert_overworld_pos_to_minimap_pos(Vec2 pos) const;
  // (whether the entity is on the player team, minimap pixel) of every
  // entity standing on a node, in registry order.
  const std::vector<std::pair<bool, Point>>& get_entity_positions();
  Point get_cursor_position() const;
  // The range of marker top-left corners that keep a marker in the world.
  Point map_spritable_toplefts() const;

  // Rebuilt every frame: the picture, then the marks.
  bool should_redraw() const override { return true; }
  Surface to_surf_view(bool no_cull = false, bool should_not_cull_on_redraw = true) override;

 private:
  OverworldManager* overworld_;
  OverworldCursor* cursor_;
  ShimmeringMinimapMarker player_minimap_marker_;
  Surface overworld_cursor_marker_;
  std::vector<std::pair<bool, Point>> marks_;  // reused every frame
};

}  // namespace qv
