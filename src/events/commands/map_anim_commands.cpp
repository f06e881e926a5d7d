// Map animations an event plays: one-shot ones on a tile, drawn by the
// event until they finish (the event waits for them unless told not to),
// permanent looping ones kept by the tilemap under or over the units, and
// ones on a unit's map sprite. Also the event's own reference position,
// which later brace phrases and expressions of the event read.

#include <memory>
#include <optional>
#include <string>

#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/map_actions.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// "blend" wins over "multiply".
BlendMode blend_of(const FlagSet& flags) {
  if (flags.contains("blend")) return BlendMode::BLEND_RGB_ADD;
  if (flags.contains("multiply")) return BlendMode::BLEND_RGB_MULT;
  return BlendMode::NONE;
}

// A permanent animation sits on a whole tile: fractions are cut off.
Point tile_of(const FloatPosition& at) { return {static_cast<int>(at.x), static_cast<int>(at.y)}; }

// Adds a one-shot animation to the event's list and, unless told not to
// block, makes the event wait for its run.
void play_once(Event& event, const MapAnimationPrefab& prefab, Vec2 at, double speed, BlendMode blend,
               const FlagSet& flags) {
  AnimationOptions options;
  options.speed_adj = speed;
  auto anim = std::make_unique<MapAnimation>(prefab, at, options);
  anim->set_tint(blend);
  const int wait = anim->get_wait();
  event.animations.push_back(std::move(anim));
  if (!flags.contains("no_block") && !event.do_skip) timed_hold(event, wait);
}

void set_position(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::optional<Point> at = _parse_pos(event, args.value("position"));
  event.position = at;
  event.text_evaluator().set_position(at);
  event.local_args().set_item(Value("position"), at ? Value::tuple({Value(at->x), Value(at->y)}) : Value());
}

void map_anim(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::optional<FloatPosition> at = _parse_float_pos(event, args.value("float_position"));
  if (!at) {
    QV_WARNING("map_anim: Could not find position {}", args.text("float_position"));
    return;
  }
  const std::string nid = args.text("map_anim");
  const MapAnimationPrefab* prefab = event.services().resources().animations.get(nid);
  if (!prefab) {
    QV_ERROR("map_anim: Could not find map animation {}", nid);
    return;
  }
  const double speed = args.real("speed", 1.0);
  const BlendMode blend = blend_of(flags);
  if (flags.contains("permanent")) {
    action::apply(
        std::make_shared<AddMapAnim>(nid, tile_of(*at), speed, static_cast<int>(blend), flags.contains("overlay")));
    return;
  }
  play_once(event, *prefab, Vec2(at->x, at->y), speed, blend, flags);
}

void remove_map_anim(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::optional<FloatPosition> at = _parse_float_pos(event, args.value("float_position"));
  if (!at) {
    QV_WARNING("remove_map_anim: Could not find position {}", args.text("float_position"));
    return;
  }
  action::apply(std::make_shared<RemoveMapAnim>(args.text("map_anim"), tile_of(*at), flags.contains("overlay")));
}

void add_unit_map_anim(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("map_anim");
  const MapAnimationPrefab* prefab = event.services().resources().animations.get(nid);
  if (!prefab) {
    QV_ERROR("add_unit_map_anim: Could not find map animation {}", nid);
    return;
  }
  const std::shared_ptr<UnitObject> unit = _get_unit(event, args.value("unit"));
  if (!unit) {
    QV_ERROR("add_unit_map_anim: Could not find unit {}", args.text("unit"));
    return;
  }
  const double speed = args.real("speed", 1.0);
  const BlendMode blend = flags.contains("blend") ? BlendMode::BLEND_RGB_ADD : BlendMode::NONE;
  if (flags.contains("permanent")) {
    action::apply(std::make_shared<AddAnimToUnit>(nid, unit, speed, static_cast<int>(blend)));
    return;
  }
  // It stays on the tile; it does not follow the unit.
  if (unit->position) play_once(event, *prefab, Vec2(unit->position->x, unit->position->y), speed, blend, flags);
}

void remove_unit_map_anim(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::shared_ptr<UnitObject> unit = _get_unit(event, args.value("unit"));
  if (!unit) {
    QV_ERROR("remove_unit_map_anim: Could not find unit {}", args.text("unit"));
    return;
  }
  action::apply(std::make_shared<RemoveAnimFromUnit>(args.text("map_anim"), unit));
}

}  // namespace

void register_map_anim_commands(EventCommandCatalog& catalog) {
  catalog.add("set_position", set_position);
  catalog.add("map_anim", map_anim);
  catalog.add("remove_map_anim", remove_map_anim);
  catalog.add("add_unit_map_anim", add_unit_map_anim);
  catalog.add("remove_unit_map_anim", remove_unit_map_anim);
}

}  // namespace qv
