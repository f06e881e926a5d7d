// The level's regions, its tilemap layers and its weather changed by an
// event. Each change goes through its reversible action, so the turnwheel
// and saves see it; none of these commands holds the event.

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/region_highlight.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/map_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/board/game_board.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"
#include "utilities/text_enum.h"

namespace qv {
namespace {

// Script arguments are checked and converted here, then passed to map and region actions. Region
// commands find their target by nid in the current level and log an error when the lookup
// contradicts what they need: a free nid to add, an existing one to change or remove. Showing and
// hiding a layer share one template, as do adding and removing weather, so each pair differs only
// in its action type. Region types and weather names are lowercased before use, which lets scripts
// write them in any case.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// With no level loaded the result is null, the same as for an unknown nid, so callers handle both
// cases with one test.
std::shared_ptr<RegionObject> level_region(const Event& event, const std::string& nid) {
  const LevelObject* level = event.game_state().level();
  return level ? level->get_region(nid) : nullptr;
}

// An absent position stays absent; one that resolves to nothing too.
std::optional<Point> optional_position(const Event& event, const CommandArguments& args) {
  const Value position = args.value("position");
  // Empty text is treated like a missing argument and is not passed on to be parsed as a position.
  if (position.is_none() || (position.is_string() && position.as_string().empty())) return std::nullopt;
  return _parse_pos(event, position);
}

// Anything but a sequence of at least two items means a single tile. A value of (3, 2) gives {3,
// 2}, fractions are cut off and items past the second are ignored.
Point region_size_of(const Value& size) {
  if (!size.is_sequence() || size.items().size() < 2) return {1, 1};
  return {static_cast<int>(size.items()[0].as_number()), static_cast<int>(size.items()[1].as_number())};
}

void add_region(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("region");
  // Nids must be unique within the level, so a duplicate is refused and the existing region is
  // left as it was.
  if (level_region(event, nid)) {
    QV_ERROR("add_region: RegionObject nid {} already present!", nid);
    return;
  }
  const std::optional<Point> position = optional_position(event, args);
  const std::optional<RegionType> type = from_text<RegionType>(lowered(args.text("region_type")));
  // The type is settled before the region object is made, so a bad type leaves nothing behind. A
  // missing position is no error: the region is then created without one.
  if (!type) {
    QV_ERROR("add_region: {} is not a valid region type", args.text("region_type"));
    return;
  }
  auto region = std::make_shared<RegionObject>(nid);
  region->region_type = *type;
  region->position = position;
  region->size = region_size_of(args.value("size"));
  // The test is for presence, not content: an argument given as empty text still sets sub_nid,
  // while an absent one leaves the default.
  if (const std::string sub_nid = args.text("string"); args.contains("string")) region->sub_nid = sub_nid;
  // Empty text and "none" both mean no highlight. An unknown name only logs a warning, and the
  // region is still added without it.
  if (const std::string highlight = args.text("highlight"); !highlight.empty() && highlight != "none") {
    if (from_text<RegionHighlight>(highlight))
      region->highlight = highlight;
    else
      QV_WARNING("Could not find highlight anim {}{}", "highlight_", highlight);
  }
  // Only a whole number sets a time limit; any other value leaves the object's default in place.
  if (const Value turns = args.value("time_left"); turns.is_int()) region->time_left = static_cast<int>(turns.as_int());
  region->hide_time = args.value("hide_time").truthy();
  region->only_once = flags.contains("only_once");
  region->interrupt_move = flags.contains("interrupt_move");
  // The region is registered once its fields are filled in and before AddRegion is applied, so the
  // game already knows the complete object when the action runs.
  event.game_state().register_region(region);
  action::apply(std::make_shared<AddRegion>(region));
}

// The expression is handed over as text; it is not evaluated by this command.
void region_condition(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("region");
  if (auto region = level_region(event, nid))
    action::apply(std::make_shared<ChangeRegionCondition>(region, args.text("expression")));
  else
    QV_ERROR("region_condition: Couldn't find RegionObject {}", nid);
}

void remove_region(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("region");
  if (auto region = level_region(event, nid))
    action::apply(std::make_shared<RemoveRegion>(region));
  else
    QV_ERROR("remove_region: Couldn't find RegionObject {}", nid);
}

void remove_generics_from_region(Event& event, const CommandArguments& args, const FlagSet&) {
  // This command takes the region from "nid", where the other region commands read "region".
  const std::string nid = args.text("nid");
  const auto region = level_region(event, nid);
  if (!region) {
    QV_ERROR("remove_generics_from_region: Couldn't find RegionObject {}", nid);
    return;
  }
  GameState& game = event.game_state();
  // Without a board there are no tiles to look up units on, so the command ends quietly.
  if (!game.board) return;
  for (const Point tile : region->get_all_positions()) {
    UnitObject* unit = game.board->get_unit(tile);
    // Units that are not generic stay where they are. The board returns a raw pointer, and
    // shared_unit supplies the shared one the action needs.
    if (unit && unit->generic) action::execute(std::make_shared<LeaveMap>(game.shared_unit(*unit)));
  }
}

// show_layer and hide_layer: the messages name the command, the action
// does the rest.
template <typename LayerChange, bool Show>
void change_layer(std::string_view command, Event& event, const CommandArguments& args) {
  const std::string nid = args.text("layer");
  TileMapObject* map = event.game_state().tilemap();
  // A missing tilemap gives a null layer, so it is reported with the same error as an unknown
  // layer.
  LayerObject* layer = map ? map->get_layer_object(nid) : nullptr;
  if (!layer) {
    QV_ERROR("{}: Could not find layer {} in tilemap", command, nid);
    return;
  }
  std::string transition = args.text("layer_transition");
  if (transition.empty()) transition = "fade";
  // Show is the state the command wants. A layer already in it gets a warning and no action, so no
  // transition is requested for a change that would not be seen.
  if (layer->visible == Show) {
    QV_WARNING("{}: Layer {} is already {}!", command, nid, Show ? "visible" : "hidden");
    return;
  }
  action::apply(std::make_shared<LayerChange>(nid, transition));
}

void show_layer(Event& event, const CommandArguments& args, const FlagSet&) {
  // The action type and the flag must agree: ShowLayer goes with true and HideLayer with false,
  // because the flag drives the check for a layer already in the wanted state.
  change_layer<ShowLayer, true>("show_layer", event, args);
}

void hide_layer(Event& event, const CommandArguments& args, const FlagSet&) {
  change_layer<HideLayer, false>("hide_layer", event, args);
}

template <typename WeatherChange>
void change_weather(Event& event, const CommandArguments& args, const FlagSet&) {
  // A missing position is passed on as nullopt, so the action can tell weather without a position
  // from weather at a point.
  action::apply(std::make_shared<WeatherChange>(lowered(args.text("weather")), optional_position(event, args)));
}

}  // namespace

void register_region_commands(EventCommandCatalog& catalog) {
  catalog.add("add_region", add_region);
  catalog.add("region_condition", region_condition);
  catalog.add("remove_region", remove_region);
  catalog.add("remove_generics_from_region", remove_generics_from_region);
  catalog.add("show_layer", show_layer);
  catalog.add("hide_layer", hide_layer);
  catalog.add("add_weather", change_weather<AddWeather>);
  catalog.add("remove_weather", change_weather<RemoveWeather>);
}

}  // namespace qv
