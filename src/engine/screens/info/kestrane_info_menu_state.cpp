/*
 * Draws the unit's page in layers: background, left column with the portrait, right panels, then
 * the help box. The panels are built in the first draw after drop_unit_pictures has emptied
 * panels_, and the same build registers the help regions, so pictures and regions belong to the
 * same unit.
 */
#include "engine/screens/info/kestrane_info_menu_state.h"

#include <utility>

#include "engine/game/game_context.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/platform/surface_ops.h"

namespace qv {

KestraneInfoMenuState::KestraneInfoMenuState(std::string name, GameContext& context)
    : UnitInfoScreen(std::move(name), context) {}

KestraneInfoMenuState::~KestraneInfoMenuState() = default;

void KestraneInfoMenuState::build_panels() {
  panels_ = build_kestrane_panels(context_.game_state(), *unit_, info_graph_);
  if (!left_frame_) left_frame_ = engine::create_surface({106, 160}, true);
  make_portrait();
}

Surface KestraneInfoMenuState::draw(Surface surface) {
  draw_background(surface);
  if (!unit_) return surface;
  if (!panels_) build_panels();

  // The portrait goes on this cleared copy and not on the kept left column, so an earlier frame's
  // portrait can't show through.
  engine::fill(left_frame_, {0, 0, 0, 0});
  engine::blit(left_frame_, panels_->left_column, {0, 0});
  paste_portrait(left_frame_, {4, 8});
  if (transparency_ == 0)
    engine::blit(surface, left_frame_, {0, scroll_offset_y_});
  else
    engine::blit(surface, image_mods::make_translucent(left_frame_, transparency_), {0, scroll_offset_y_});

  // Nothing of the right-hand panels shows left of x 96 or above y 7.
  engine::blit(surface, panels_->right, {96, 7 + scroll_offset_y_}, engine::Rect{96, 7, 240 - 96, 160 - 7});
  if (info_graph_.current_bb()) info_graph_.draw(surface, context_.services().sprites());
  return surface;
}

}  // namespace qv
