// The portrait commands: faces come in, leave, walk, turn, hop and change
// expression. Each waits for its motion unless told not to block; while
// the event is skipped they happen at once. Commands on a face that is not
// shown do nothing. The macro commands queue single additions or removals
// so that the faces move together and the event waits once, for the last.

#include <algorithm>
#include <set>
#include <vector>

#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/dialog/dialog.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/screen_positions.h"
#include "events/event.h"
#include "events/event_services.h"

namespace qv {
namespace {

constexpr int kFadeMargin = 33;
constexpr int kMoveMargin = 66;

// A fade's duration multiplier: the reciprocal of the speed.
double duration_mult(const CommandArguments& args) { return 1.0 / std::max(args.real("speed_mult", 1.0), 0.001); }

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

// The shown portrait a command names, or null.
std::shared_ptr<EventPortrait> shown_portrait(Event& event, const CommandArguments& args) {
  auto found = event.portraits.find(_get_portrait(event, args.text("portrait")).second);
  return found == event.portraits.end() ? nullptr : found->second;
}

std::int64_t fade_hold(double fade_ms) { return static_cast<std::int64_t>(fade_ms) + kFadeMargin; }

bool add_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto [prefab, name] = _get_portrait(event, args.text("portrait"));
  if (auto shown = event.portraits.find(name); shown != event.portraits.end() && !shown->second->removing()) return false;
  if (!prefab) {
    command_failed("add_portrait", "Couldn't find portrait {}", name);
    return false;
  }
  auto [position, mirror] = screen_position(args.value("screen_position"));
  const CommandFlags general = command_flags(event, flags);
  EventPortrait::Options options;
  options.priority = event.priority_counter - (flags.contains("low_priority") ? 1000 : 0);
  options.entered = event.priority_counter++;
  options.mirror = flags.contains("mirror") ? !mirror : mirror;
  options.transition = !general.immediate;
  if (!args.text("slide").empty()) options.slide = args.text("slide");
  options.name = name;
  options.expressions = expressions(args.value("expression_list"));
  options.speed_mult = duration_mult(args);
  auto portrait = std::make_shared<EventPortrait>(*prefab, position, std::move(options));
  if (flags.contains("low_saturation")) portrait->desaturate();
  event.portraits.insert_or_assign(name, portrait);
  if (general.holds()) timed_hold(event, fade_hold(portrait->transition_speed()));
  return true;
}

void remove_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto portrait = shown_portrait(event, args);
  if (!portrait) return;
  const CommandFlags general = command_flags(event, flags);
  if (general.immediate) {
    event.portraits.erase(portrait->name());
    return;
  }
  const std::string slide = args.text("slide");
  portrait->end(duration_mult(args), slide.empty() ? std::nullopt : std::optional<std::string>(slide));
  if (general.blocks) timed_hold(event, fade_hold(portrait->transition_speed()));
}

void move_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto portrait = shown_portrait(event, args);
  if (!portrait) return;
  const Point position = screen_position(args.value("screen_position")).first;
  const CommandFlags general = command_flags(event, flags);
  if (general.immediate) {
    portrait->quick_move(position);
    return;
  }
  portrait->move(position, args.real("speed_mult", 1.0));
  if (general.blocks) timed_hold(event, portrait->travel_time() + kMoveMargin);
}

// The face turned the other way: a fresh portrait of the same sheet, place,
// priority and name (no expressions, no dimming); with "fade" the old one
// fades out while the turned one fades in.
void mirror_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto old = shown_portrait(event, args);
  if (!old) return;
  const PortraitPrefab* prefab = _get_portrait(event, old->name()).first;
  if (!prefab) return;
  EventPortrait::Options options;
  options.priority = old->priority();
  options.entered = old->entered();
  options.mirror = !old->mirror();
  options.name = old->name();
  options.speed_mult = duration_mult(args);
  auto turned = std::make_shared<EventPortrait>(*prefab, old->position(), std::move(options));
  if (!event.text_boxes.empty() && event.text_boxes.back()->portrait() == old) event.text_boxes.back()->set_portrait(turned);
  const CommandFlags general = command_flags(event, flags);
  if (general.skipping) {
    event.portraits.insert_or_assign(old->name(), turned);
    return;
  }
  if (flags.contains("fade")) {
    const Point at = old->position();
    EventParameters removal;
    removal.set("Portrait", Value(old->name()));
    removal.set("SpeedMult", args.value("speed_mult"));
    queue_command_record(event, "remove_portrait", std::move(removal), {"no_block"});
    EventParameters addition;
    addition.set("Portrait", Value(old->name()));
    addition.set("ScreenPosition", Value::tuple({at.x, at.y}));
    addition.set("SpeedMult", args.value("speed_mult"));
    FlagSet add_flags;
    // A pixel place faces right at x 24 or less; flip it when the old face
    // looked the other way from what its place would give.
    if ((old->mirror() && at.x < 120) || (!old->mirror() && at.x >= 120)) add_flags.insert("mirror");
    if (!general.blocks) add_flags.insert("no_block");
    queue_command_record(event, "add_portrait", std::move(addition), std::move(add_flags));
    return;
  }
  event.portraits.insert_or_assign(old->name(), turned);
  if (general.blocks) timed_hold(event, fade_hold(old->transition_speed()));
}

void bop_portrait(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto portrait = shown_portrait(event, args);
  if (!portrait) return;
  const int bops = static_cast<int>(args.number("num_bops", 2));
  const int time = static_cast<int>(args.number("time", EventPortrait::default_bop_time));
  portrait->bop(bops, 2, time);
  if (command_flags(event, flags).blocks) timed_hold(event, static_cast<std::int64_t>(2 * bops + 1) * time);
}

void expression(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto portrait = shown_portrait(event, args)) portrait->set_expression(expressions(args.value("expression_list")));
}

// One addition (with a place) or removal per portrait given; all but the
// last go without blocking.
void queue_each(Event& event, std::string_view nid, const std::vector<EventParameters>& each) {
  for (std::size_t i = 0; i < each.size(); ++i)
    queue_command_record(event, nid, each[i], i + 1 < each.size() ? FlagSet{"no_block"} : FlagSet{});
}

// The portraits given as "portrait1" to "portrait4", in order, each with
// its "screen_positionN" when placed.
std::vector<EventParameters> each_portrait(const CommandArguments& args, bool placed) {
  std::vector<EventParameters> each;
  for (const char* n : {"1", "2", "3", "4"}) {
    const std::string portrait = std::string("portrait") + n;
    if (!args.contains(portrait)) continue;
    EventParameters parameters;
    parameters.set("Portrait", *args.get(portrait));
    if (placed) parameters.set("ScreenPosition", args.value(std::string("screen_position") + n));
    each.push_back(std::move(parameters));
  }
  return each;
}

void multi_add_portrait(Event& event, const CommandArguments& args, const FlagSet&) {
  queue_each(event, "add_portrait", each_portrait(args, true));
}

void multi_remove_portrait(Event& event, const CommandArguments& args, const FlagSet&) {
  queue_each(event, "remove_portrait", each_portrait(args, false));
}

// The newest face leaves first; the event waits after the oldest.
void remove_all_portraits(Event& event, const CommandArguments&, const FlagSet&) {
  std::vector<const EventPortrait*> shown;
  for (const auto& [name, portrait] : event.portraits) shown.push_back(portrait.get());
  std::ranges::sort(shown, std::greater<>{}, &EventPortrait::entered);
  std::vector<EventParameters> each;
  for (const EventPortrait* portrait : shown) {
    EventParameters parameters;
    parameters.set("Portrait", Value(portrait->name()));
    each.push_back(std::move(parameters));
  }
  queue_each(event, "remove_portrait", each);
}

}  // namespace

void register_portrait_commands(EventCommandCatalog& catalog) {
  catalog.add("add_portrait", [](Event& event, const CommandArguments& args, const FlagSet& flags) {
    add_portrait(event, args, flags);
  });
  catalog.add("multi_add_portrait", multi_add_portrait);
  catalog.add("remove_portrait", remove_portrait);
  catalog.add("multi_remove_portrait", multi_remove_portrait);
  catalog.add("remove_all_portraits", remove_all_portraits);
  catalog.add("move_portrait", move_portrait);
  catalog.add("mirror_portrait", mirror_portrait);
  catalog.add("bop_portrait", bop_portrait);
  catalog.add("expression", expression);
}

}  // namespace qv
