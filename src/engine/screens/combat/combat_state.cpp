/*
 * Hosts one queued fight: start() takes it off the queue, update() advances it, and draw() paints
 * the map, then optionally the state below, then the fight itself. With no fight queued, the state
 * pops itself on its first update. For an animated fight with a viewbox, the map is darkened by a
 * veil whose pictures are kept between frames.
 */
#include "engine/screens/combat/combat_state.h"

#include <utility>

#include "engine/combat/combat_controller.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv {

CombatState::CombatState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult CombatState::start() {
  GameState& g = game_context_.game_state();
  if (g.cursor) g.cursor->hide();
  skip_ = false;
  combat_.reset();
  if (!g.combat_instance.empty()) {
    combat_ = std::shared_ptr<CombatController>(std::move(g.combat_instance.front()));
    g.combat_instance.pop_front();
  }
  // Set even when the queue was empty, so an earlier fight's entry does not linger.
  game_context_.memory_objects().set("current_combat", combat_);
  is_animation_combat_ = combat_ && combat_->animation_combat();
  return HookResult::None;
}

HookResult CombatState::take_input(std::string_view event) {
  if (!combat_) return HookResult::None;
  if (event == "START") {
    // Flipped before the test: the first START begins skipping, the second ends it.
    skip_ = !skip_;
    if (skip_) combat_->skip();
    else combat_->end_skip();
  } else if (event == "BACK" && combat_->arena_combat()) {
    combat_->stop_arena();
  }
  return HookResult::None;
}

HookResult CombatState::update() {
  // Nothing queued: no combat can ever end this state, so it goes at once.
  if (!combat_) {
    game_context_.state().back();
    return HookResult::Repeat;
  }
  return combat_->update() ? HookResult::Repeat : HookResult::None;
}

Surface CombatState::draw(Surface surface) {
  // The viewbox test must stay: draw_veiled_map() dereferences the viewbox without checking it.
  if (is_animation_combat_ && combat_->viewbox()) draw_veiled_map(surface);
  else surface = MapState::draw(std::move(surface));
  if (combat_ && combat_->shows_screen_below()) draw_state_below(surface);
  if (combat_) combat_->draw(surface);
  return surface;
}

void CombatState::draw_veiled_map(Surface& surface) {
  const engine::Rect box = *combat_->viewbox();
  if (!veil_) {
    // "bg_black" has no per-pixel alpha: it is copied onto a picture with
    // one, so the veil's alpha can be lowered and its viewbox cleared.
    if (const Surface black = game_context_.services().sprites().get("bg_black", "")) {
      Surface with_alpha = engine::create_surface(black.get_size(), true);
      engine::blit(with_alpha, black);
      veil_ = image_mods::make_translucent(with_alpha, kVeilTransparency);
    }
  }
  surface = MapState::draw(std::move(surface), box);
  if (!veil_) return;
  const Surface* veil = &veil_;
  // With a zero-width box the whole veil is drawn. The working copy and cleared_ stay as they
  // were, so the next open box still restores the right pixels.
  if (box.w > 0) {
    if (!veil_frame_) veil_frame_ = engine::copy_surface(veil_);
    // The box cleared last frame gets the veil back: added onto the cleared
    // pixels it is the veil exactly.
    if (cleared_) engine::blit(veil_frame_, veil_, {cleared_->x, cleared_->y}, *cleared_, engine::BLEND_RGBA_ADD);
    engine::fill(veil_frame_, engine::Color{0, 0, 0, 0}, box);
    cleared_ = box;
    veil = &veil_frame_;
  }
  engine::blit(surface, *veil, {0, 0});
}

void CombatState::draw_state_below(Surface& surface) {
  const auto& stack = game_context_.state().state();
  // Starts at 1 because the bottom state has nothing beneath it. The lower state paints over the
  // map drawn so far, which is why draw() calls this before drawing the combat.
  for (std::size_t i = 1; i < stack.size(); ++i)
    if (stack[i].get() == this) {
      surface = stack[i - 1]->draw(std::move(surface));
      return;
    }
}

}  // namespace qv
