#pragma once
// OverworldNodeSprite: a node's map icon, centred on its tile with its
// bottom on the tile's bottom, and the objective flag over it when asked.
// A node fades in over one second when it is revealed.
//
// An icon the map-icon catalog lacks draws the default "map_node"; when
// that is missing too the node draws no icon (logged once per node), its
// flag still waving where an icon of the tile's size would carry it.

#include "engine/overworld/drawing/fade_transition.h"
#include "engine/overworld/drawing/flag_sprite.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

struct MapIcon;
struct OverworldNodePrefab;
struct Services;

class OverworldNodeSprite {
 public:
  // The prefab must outlive the sprite (the database's records do). Icons
  // come from the services' resources, the flag from their sprites.
  OverworldNodeSprite(const OverworldNodePrefab& node, const Services& services);

  void set_transition(std::string_view new_state) { fade_.set_transition(new_state); }
  void update_transition();
  void update() { update_transition(); }
  bool draw_anyway() const { return fade_.draw_anyway(); }

  // The icon's picture, shared by every node of that icon.
  Surface create_image();
  // The tile's top-left on a surface whose top-left is the cull rectangle's.
  Point get_topleft(engine::Rect cull_rect) const;
  Surface& draw(Surface& surf, engine::Rect cull_rect, bool has_flag = false);

  const FadeTransition& transition() const { return fade_; }
  const OverworldNodePrefab& node;
  Point position;
  Point offset;

 private:
  const Services& services_;
  FadeTransition fade_;
  MapIcon* map_icon_ = nullptr;
  FlagSprite flag_sprite_;
  bool missing_logged_ = false;
};

}  // namespace qv
