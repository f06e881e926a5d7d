// Pictures an event lays over the scene: an engine image under a nid,
// over the map and under the faces, or in the foreground over everything.
// A picture slides in from an edge with cubic easing or fades in, and
// leaves the same ways; the event waits for the movement unless told not
// to. Removed pictures stay behind as hidden children of their overlay.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_component.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "utilities/types.h"

namespace qv {
namespace {

using ui_framework::AnimationPtr;
using ui_framework::InterpolationType;
using ui_framework::UIComponent;

constexpr int kDefaultSpeed = 1000;

ui_framework::UIComponent& overlay_of(Event& event, const FlagSet& flags) {
  return flags.contains("foreground") ? *event.foreground_overlay_ui : *event.overlay_ui;
}

// Where a picture w x h at `at` lies when it is off the screen towards
// `side`; none for "fade" or an unknown word.
std::optional<Vec2> off_screen(std::string_view side, Vec2 at, int w, int h) {
  if (side == "west") return Vec2(-w, at.y);
  if (side == "east") return Vec2(WINWIDTH, at.y);
  if (side == "north") return Vec2(at.x, -h);
  if (side == "south") return Vec2(at.x, WINHEIGHT);
  return std::nullopt;
}

double speed_of(const CommandArguments& args) {
  return static_cast<double>(args.number("speed", kDefaultSpeed));
}

void draw_overlay_sprite(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("nid");
  const Surface image = event.services().sprites().get(args.text("sprite_id"));
  auto sprite = std::make_shared<UIComponent>(nid, &overlay_of(event, flags));
  sprite->set_size(image.get_width(), image.get_height());
  sprite->set_background(image);
  sprite->disable();

  Vec2 at;
  if (const Value position = args.value("position"); position.is_sequence() && position.items().size() >= 2) {
    const auto& items = position.items();
    at = Vec2(items[0].is_number() ? items[0].as_number() : 0, items[1].is_number() ? items[1].as_number() : 0);
  }
  const std::string animation = args.text("animation");
  const double speed = speed_of(args);
  const std::optional<Vec2> start = off_screen(animation, at, sprite->width(), sprite->height());
  if (start) {
    sprite->set_offset(at.x, at.y);
    sprite->save_animation(ui_framework::translate_anim(*start, at, speed, false, InterpolationType::CUBIC),
                           std::string(ui_framework::ENTER_ANIMATION));
  } else {
    sprite->set_margin(at.x, 0, at.y, 0);
    if (animation == "fade")
      sprite->save_animation(ui_framework::fade_anim(0, 1, speed), std::string(ui_framework::ENTER_ANIMATION));
  }
  overlay_of(event, flags).add_child(sprite);

  if (event.do_skip) {
    sprite->enable();
    return;
  }
  sprite->enter();
  if (!animation.empty() && !flags.contains("no_block")) timed_hold(event, static_cast<std::int64_t>(speed));
}

void remove_overlay_sprite(Event& event, const CommandArguments& args, const FlagSet& flags) {
  UIComponent& overlay = overlay_of(event, flags);
  const std::shared_ptr<UIComponent> sprite = overlay.get_child(args.text("nid"));
  if (!sprite) return;
  const std::string animation = args.text("animation");
  const double speed = speed_of(args);
  const Vec2 now(sprite->offset().x, sprite->offset().y);
  if (animation == "fade") {
    sprite->save_animation(ui_framework::fade_anim(1, 0, speed), std::string(ui_framework::EXIT_ANIMATION));
  } else if (const std::optional<Vec2> end = off_screen(animation, now, sprite->width(), sprite->height())) {
    sprite->save_animation(ui_framework::translate_anim(now, *end, speed, true, InterpolationType::CUBIC),
                           std::string(ui_framework::EXIT_ANIMATION));
  }
  overlay.set_should_redraw();
  if (event.do_skip) {
    sprite->disable();
    return;
  }
  sprite->exit();
  if (sprite->is_animating() && !flags.contains("no_block")) timed_hold(event, static_cast<std::int64_t>(speed));
}

}  // namespace

void register_overlay_commands(EventCommandCatalog& catalog) {
  catalog.add("draw_overlay_sprite", draw_overlay_sprite);
  catalog.add("remove_overlay_sprite", remove_overlay_sprite);
}

}  // namespace qv
