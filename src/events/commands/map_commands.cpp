// The ground a level is played on, changed by an event: the tilemap swapped
// for another (every unit and region taken off and, on request, put back
// where they stood on a map left before), the background tilemap, and the
// playable rectangle of the board.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/map_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/board/game_board.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/level_presentation.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/map_leaving.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

Value point_value(Point p) { return Value::tuple({Value(p.x), Value(p.y)}); }

std::optional<Point> point_of(const Value& value) {
  if (!value.is_sequence() || value.items().size() < 2 || !value.items()[0].is_number() ||
      !value.items()[1].is_number())
    return std::nullopt;
  return Point{static_cast<int>(value.items()[0].as_number()), static_cast<int>(value.items()[1].as_number())};
}

// While the overworld is shown, the level's own cursor, movement and map
// view come back, which ends the overworld display.
void show_level_map(GameState& game) {
  ControllerFactory& make = controller_factory();
  game.present_level(make.make_level_presentation(game));
  game.movement = make.make_movement(game);
}

Value take_regions_off(GameState& game, LevelObject& level) {
  Value positions = Value::dict();
  // RemoveRegion changes the level's list: walk a copy.
  const std::vector<std::shared_ptr<RegionObject>> regions = level.regions;
  for (const auto& region : regions) {
    if (!region->position) continue;
    positions.set_item(Value(region->nid), point_value(*region->position));
    std::make_shared<RemoveRegion>(region)->apply(game);
  }
  return positions;
}

// Each remembered unit the game still knows arrives at its tile plus the
// offset, when the map has that tile; the others stay off.
void put_units_back(GameState& game, const Value& positions, Point offset) {
  if (!positions.is_dict() || !game.tilemap()) return;
  for (const auto& [nid, stored] : positions.as_dict().entries) {
    const auto unit = game.get_unit(nid.str());
    const std::optional<Point> at = point_of(stored);
    if (!unit || !at || unit->position) continue;
    const Point tile{at->x + offset.x, at->y + offset.y};
    if (!game.tilemap()->check_bounds(tile)) continue;
    std::make_shared<ArriveOnMap>(unit, tile)->apply(game);
  }
}

void put_regions_back(GameState& game, const Value& positions, Point offset) {
  if (!positions.is_dict()) return;
  for (const auto& [nid, stored] : positions.as_dict().entries) {
    const auto region = game.get_region(nid.str());
    const std::optional<Point> at = point_of(stored);
    if (!region || !at) continue;
    region->position = Point{at->x + offset.x, at->y + offset.y};
    std::make_shared<AddRegion>(region)->apply(game);
  }
}

void change_tilemap(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("tilemap");
  const TileMapPrefab* prefab = event.services().resources().tilemaps.get(nid);
  if (!prefab) {
    QV_ERROR("change_tilemap: Couldn't find tilemap {}", nid);
    return;
  }
  GameState& game = event.game_state();
  LevelObject* level = game.level();
  if (!level || !level->tilemap) return;
  const Point offset = point_of(args.value("position_offset")).value_or(Point{0, 0});
  const std::string old_nid = level->tilemap->nid;
  const std::string source = args.contains("load_tilemap") && !args.text("load_tilemap").empty()
                                 ? args.text("load_tilemap")
                                 : old_nid;
  const bool reload = flags.contains("reload");

  if (game.cursor) game.cursor->set_pos({0, 0});
  // While the overworld shows behind a cutscene the units are off the map
  // already, their tiles remembered when it was shown: keep that record.
  if (!game.is_displaying_overworld()) game.level_vars.set("_prev_pos_" + old_nid, take_units_off_map(game));
  game.level_vars.set("_prev_region_" + old_nid, take_regions_off(game, *level));

  level->tilemap = std::shared_ptr<TileMapObject>(TileMapObject::from_prefab(*prefab));
  if (game.is_displaying_overworld()) show_level_map(game);
  game.set_up_game_board(*level->tilemap);

  if (reload) {
    put_units_back(game, game.level_vars.get("_prev_pos_" + source), offset);
    put_regions_back(game, game.level_vars.get("_prev_region_" + source), offset);
  }
  // Nothing before the change can be rewound onto the new ground.
  game.action_log().set_first_free_action();
}

void change_bg_tilemap(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("tilemap");
  if (nid.empty()) {
    action::apply(std::make_shared<ChangeBGTileMap>(event.game_state(), std::nullopt));
    return;
  }
  if (!event.services().resources().tilemaps.get(nid)) {
    QV_ERROR("change_bg_tilemap: Couldn't find tilemap {}", nid);
    return;
  }
  action::apply(std::make_shared<ChangeBGTileMap>(event.game_state(), nid));
}

void set_game_board_bounds(Event& event, const CommandArguments& args, const FlagSet&) {
  const int min_x = static_cast<int>(args.number("min_x")), min_y = static_cast<int>(args.number("min_y"));
  const int max_x = static_cast<int>(args.number("max_x")), max_y = static_cast<int>(args.number("max_y"));
  if (!event.game_state().board) {
    QV_ERROR("set_game_board_bounds: No game board available");
  } else if (max_x <= min_x) {
    QV_ERROR("set_game_board_bounds: MaxX must be strictly greater than MinX, (MinX: {}, MaxX: {})", min_x, max_x);
  } else if (max_y <= min_y) {
    QV_ERROR("set_game_board_bounds: MaxY must be strictly greater than MinY, (MinY: {}, MaxY: {})", min_y, max_y);
  } else {
    action::apply(std::make_shared<SetGameBoardBounds>(event.game_state(), BoardBoundsTuple{min_x, min_y, max_x, max_y}));
  }
}

void remove_game_board_bounds(Event& event, const CommandArguments&, const FlagSet&) {
  GameState& game = event.game_state();
  const TileMapObject* map = game.tilemap();
  if (!game.board || !map) {
    QV_WARNING("remove_game_board_bounds: No game board available");
    return;
  }
  action::apply(std::make_shared<SetGameBoardBounds>(game, BoardBoundsTuple{0, 0, map->width - 1, map->height - 1}));
}

}  // namespace

void register_map_commands(EventCommandCatalog& catalog) {
  catalog.add("change_tilemap", change_tilemap);
  catalog.add("change_bg_tilemap", change_bg_tilemap);
  catalog.add("set_game_board_bounds", set_game_board_bounds);
  catalog.add("remove_game_board_bounds", remove_game_board_bounds);
}

}  // namespace qv
