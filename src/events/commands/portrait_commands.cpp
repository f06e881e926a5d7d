// The portrait commands: faces come in, leave, walk, turn, hop and change
// expression. Each waits for its motion unless told not to block; while
// the event is skipped they happen at once.

#include <algorithm>
#include <set>

#include "engine/game/game_state.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/screen_positions.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr int kFadeMargin = 33;
constexpr int kMoveMargin = 66;

void wait_for(Event& event, std::int64_t ms) {
  event.wait_time = event.game_state().get_time() + ms;
  event.state = EventRunState::waiting;
}

// A fade's duration multiplier: the reciprocal of the speed.
double duration_mult(const CommandArguments& args) {
  return 1.0 / std::max(args.real("speed_mult", 1.0), 0.001);
}

ScreenCoordinate coordinate(const Value& value) {
  if (value.is_int()) return static_cast<int>(value.as_int());
  return value.str();
}

std::pair<Point, bool> screen_position(const Value& position) {
  if (position.is_sequence() && position.items().size() >= 2)
    return parse_screen_position(coordinate(position.items()[0]), coordinate(position.items()[1]));
  if (position.is_sequence() && position.items().size() == 1) return parse_screen_position(coordinate(position.items()[0]));
  return parse_screen_position(coordinate(position));
}

std::set<std::string> expressions(const Value& value) {
  std::set<std::string> names;
  if (value.is_sequence())
    for (const Value& name : value.items()) names.insert(name.str());
  else if (value.is_string() && !value.as_string().empty())
    names.insert(value.as_string());
  return names;
}

// The shown portrait a command names, or null with a warning.
std::shared_ptr<EventPortrait> shown_portrait(Event& event, const CommandArguments& args, std::string_view command) {
  const std::string name = _get_portrait(event, args.text("portrait")).second;
  auto found = event.portraits.find(name);
  if (found != event.portraits.end()) return found->second;
  QV_WARNING("{}: no portrait {} on screen", command, name);
  return nullptr;
}

void add_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto [prefab, name] = _get_portrait(event, args.text("portrait"));
  if (!prefab) {
    QV_ERROR("add_portrait: no portrait for {}", name);
    return;
  }
  if (event.portraits.contains(name)) {
    QV_WARNING("add_portrait: portrait {} is already on screen", name);
    return;
  }
  auto [position, mirror] = screen_position(args.value("screen_position"));
  if (flags.contains("mirror")) mirror = !mirror;
  const bool immediate = flags.contains("immediate") || event.do_skip;
  EventPortrait::Options options;
  options.priority = event.priority_counter - (flags.contains("low_priority") ? 1000 : 0);
  options.transition = !immediate;
  if (!args.text("slide").empty()) options.slide = args.text("slide");
  options.mirror = mirror;
  options.name = name;
  options.expressions = expressions(args.value("expression_list"));
  options.speed_mult = duration_mult(args);
  ++event.priority_counter;
  auto portrait = std::make_shared<EventPortrait>(*prefab, position, std::move(options));
  if (flags.contains("low_saturation")) portrait->desaturate();
  event.portraits.emplace(name, portrait);
  if (!immediate && !flags.contains("no_block"))
    wait_for(event, static_cast<std::int64_t>(EventPortrait::base_transition_speed * duration_mult(args)) + kFadeMargin);
}

void remove_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string name = _get_portrait(event, args.text("portrait")).second;
  auto found = event.portraits.find(name);
  if (found == event.portraits.end()) {
    QV_WARNING("remove_portrait: no portrait {} on screen", name);
    return;
  }
  if (flags.contains("immediate") || event.do_skip) {
    event.portraits.erase(found);
    return;
  }
  const std::string slide = args.text("slide");
  found->second->end(duration_mult(args), slide.empty() ? std::nullopt : std::optional<std::string>(slide));
  if (!flags.contains("no_block"))
    wait_for(event, static_cast<std::int64_t>(EventPortrait::base_transition_speed * duration_mult(args)) + kFadeMargin);
}

void move_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto portrait = shown_portrait(event, args, "move_portrait");
  if (!portrait) return;
  const Point position = screen_position(args.value("screen_position")).first;
  if (flags.contains("immediate") || event.do_skip) {
    portrait->quick_move(position);
    return;
  }
  portrait->move(position, args.real("speed_mult", 1.0));
  if (!flags.contains("no_block")) wait_for(event, portrait->travel_time() + kMoveMargin);
}

void mirror_portrait(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto portrait = shown_portrait(event, args, "mirror_portrait")) portrait->set_mirror(!portrait->mirror());
}

void bop_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto portrait = shown_portrait(event, args, "bop_portrait");
  if (!portrait) return;
  const int bops = static_cast<int>(args.number("num_bops", 2));
  const int time = static_cast<int>(args.number("time", EventPortrait::default_bop_time));
  portrait->bop(bops, 2, time);
  if (!flags.contains("no_block")) wait_for(event, static_cast<std::int64_t>(2 * bops + 1) * time);
}

void expression(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto portrait = shown_portrait(event, args, "expression"))
    portrait->set_expression(expressions(args.value("expression_list")));
}

}  // namespace

void register_portrait_commands(EventCommandCatalog& catalog) {
  catalog.add("add_portrait", add_portrait);
  catalog.add("remove_portrait", remove_portrait);
  catalog.add("move_portrait", move_portrait);
  catalog.add("mirror_portrait", mirror_portrait);
  catalog.add("bop_portrait", bop_portrait);
  catalog.add("expression", expression);
}

}  // namespace qv
