/*
 * Builds a small component tree once, then on each draw adjusts it to the cursor's place on
 * screen. draw asks for the top state first; any state but the legal one disables both pieces and
 * leaves the surface as it was. Otherwise the cursor's position is worked out once and handed to
 * update_title and update_minimap, which start or queue animations, and the tree is then blitted
 * at the surface's corner. Each piece's enabled flag, alignment and running animation carry over
 * from frame to frame, so changing sides takes several frames.
 */
#include "engine/overworld/drawing/overworld_travel_ui.h"

#include <map>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_animation.h"
#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/overworld/drawing/overworld_minimap.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"

namespace qv {

using namespace ui_framework;

namespace {

constexpr int MARGIN = 5;
// The screen's halves, in tiles: 15 div 2 and 10 div 2.
constexpr double HALF_WIDTH = 7;
constexpr double HALF_HEIGHT = 5;

// The slide of the title, from or to the side it is aligned to, read while
// the slide runs.
AnimationPtr sided(Vec2 left_start, Vec2 left_end, bool disable_after) {
  // The right-hand slide mirrors the left one in x only: a start at (-WINWIDTH, 0) becomes
  // (WINWIDTH, 0), so each side comes in from its own edge.
  const Vec2 right_start(-left_start.x, left_start.y), right_end(-left_end.x, left_end.y);
  return hybridize_animation(
      {{"left", translate_anim(left_start, left_end, 125, disable_after)},
       {"right", translate_anim(right_start, right_end, 125, disable_after)}},
      [](UIComponent& c, double, double) { return c.props().h_alignment == HAlignment::RIGHT ? "right" : "left"; });
}

}  // namespace

OverworldTravelUI::OverworldTravelUI(SpriteDict& sprites, OverworldManager* overworld, OverworldCursor* cursor,
                                     TopStateReader top_state)
    : overworld_(overworld), cursor_(cursor), top_state_(std::move(top_state)) {
  base_component_ = UIComponent::create_base_component(WINWIDTH, WINHEIGHT);

  // Without the image minimap_ stays null, so every later use has to check it first.
  if (sprites.contains(OverworldMinimap::IMAGE_NAME)) {
    minimap_ = std::make_shared<OverworldMinimap>(sprites, "minimap", base_component_.get(), overworld, cursor);
    minimap_->set_v_alignment(VAlignment::BOTTOM);
    minimap_->set_h_alignment(HAlignment::LEFT);
    minimap_->set_margin(MARGIN, MARGIN, MARGIN, MARGIN);
    minimap_->disable();
    base_component_->add_child(minimap_);
  }

  location_title_ = std::make_shared<UIComponent>("location title", base_component_.get());
  const Surface box = sprites.get("world_map_location_box");
  location_title_->set_size(box.get_width(), box.get_height());
  location_title_->set_background(box);
  location_title_->set_v_alignment(VAlignment::TOP);
  location_title_->set_h_alignment(HAlignment::LEFT);
  location_title_->set_margin(MARGIN, MARGIN, MARGIN, MARGIN);
  // Only the exit passes true for disable_after. update_title relies on that: it picks a new side
  // only once the title is no longer enabled.
  location_title_->save_animation(sided(Vec2(-WINWIDTH, 0), Vec2(0, 0), false), std::string(ENTER_ANIMATION));
  location_title_->save_animation(sided(Vec2(0, 0), Vec2(-WINWIDTH, 0), true), std::string(EXIT_ANIMATION));

  location_title_text_ = std::make_shared<PlainTextLine>("location title text", location_title_.get(), "", "text");
  location_title_text_->set_h_alignment(HAlignment::CENTER);
  location_title_text_->set_v_alignment(VAlignment::CENTER);
  location_title_->add_child(location_title_text_);
  location_title_->disable();
  base_component_->add_child(location_title_);
}

OverworldTravelUI::~OverworldTravelUI() = default;

Vec2 OverworldTravelUI::cursor_on_screen() const {
  if (!cursor_) return Vec2(0, 0);
  // Without a camera the map position is taken as the screen position.
  const Camera* camera = overworld_ ? overworld_->camera() : nullptr;
  return Vec2(cursor_->position.x - (camera ? camera->get_x() : 0.0),
              cursor_->position.y - (camera ? camera->get_y() : 0.0));
}

void OverworldTravelUI::update_title(Vec2 on_screen) {
  UIComponent& title = *location_title_;
  // With no node under the cursor the old text is kept, so the title still shows a name while it
  // slides out.
  const OverworldNodeObject* node = cursor_ ? cursor_->get_overworld_hover().node : nullptr;
  // Copied only when it changes: the title is asked every frame.
  if (node && location_title_text_->text() != node->name()) location_title_text_->set_text(node->name());
  const bool active = node != nullptr;
  const bool left_half = on_screen.x < HALF_WIDTH;
  // The side may change only while the title is hidden; changing it during a slide would make the
  // animation swap to its mirrored version midway.
  if (!title.enabled()) title.set_h_alignment(left_half ? HAlignment::LEFT : HAlignment::RIGHT);
  const bool right_aligned = title.props().h_alignment == HAlignment::RIGHT;
  // True when the title is on the side away from the cursor. With the cursor at x = 3 and a
  // right-aligned title both flags are true, so the title exits now and a later frame enters it on
  // the left.
  const bool must_switch = title.enabled() && (left_half == right_aligned);
  if (title.is_animating()) return;
  if (title.enabled() && (!active || must_switch))
    title.exit();
  else if (!title.enabled() && active)
    title.enter();
}

void OverworldTravelUI::update_minimap(Vec2 on_screen) {
  if (!minimap_) return;
  if (!minimap_->enabled()) minimap_->enter();
  // The move already queued plays out first (queueing again would be
  // refused, after building its list of names every frame).
  if (minimap_->is_animating()) return;
  // At whole tiles, rows from 5 down count as lower, columns 0 to 6 as left and 7 onward as right.
  // The minimap leaves the cursor's corner, while the title goes to the cursor's side.
  const bool lower = on_screen.y > HALF_HEIGHT - 1;
  const bool right_aligned = minimap_->props().h_alignment == HAlignment::RIGHT;
  if ((lower && on_screen.x > HALF_WIDTH - 1 && right_aligned) || (lower && on_screen.x < HALF_WIDTH && !right_aligned))
    minimap_->queue_animation({}, {"translate_down", "change_alignment", "translate_up"});
}

Surface& OverworldTravelUI::draw(Surface& surf) {
  if (top_state_ && top_state_() != legal_state) {
    if (minimap_) minimap_->disable(true);
    location_title_->disable(true);
    return surf;
  }
  const Vec2 on_screen = cursor_on_screen();
  update_title(on_screen);
  update_minimap(on_screen);
  base_component_->set_should_redraw();
  engine::blit(surf, base_component_->to_surf_view(), {0, 0});
  return surf;
}

}  // namespace qv
