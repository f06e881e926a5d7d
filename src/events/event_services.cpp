/*
 * Turns the loose values that event commands carry, such as names, coordinate texts, object
 * references and expressions, into units, skills, tiles, styles and table rows, and carries out
 * the placing, moving and stat changes built on them. Positions go through parse_any, which tries
 * coordinates first and names second. Arrivals and moves go through _check_placement, which
 * settles a conflict over a tile before an action is applied. Lookups that fail return an empty
 * result, often with a log line, whereas _eval_expr logs and throws.
 */
#include "events/event_services.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "data/database/database.h"
#include "data/database/level_prefab.h"
#include "data/database/unit_group.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/board/target_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/exp_grants.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "events/dialog/event_portrait.h"
#include "events/event.h"
#include "events/event_error.h"
#include "events/script_processor.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"
#include "utilities/text_utils.h"

namespace qv {
namespace {

std::string point_text(Point p) { return fmt::format("({}, {})", p.x, p.y); }

// Returns a view into the same characters, so the text passed in must outlive the result.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // The casts matter: std::tolower is undefined for negative char values, which bytes above 127
  // can be.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The whole piece must be a number, so "3x" is refused, and "3.5" is refused when whole numbers
// are asked for.
std::optional<double> read_number(std::string_view piece, bool is_float) {
  piece = trimmed(piece);
  if (piece.empty()) return std::nullopt;
  if (!is_float) {
    int value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
  }
  // strtod needs a terminated string, which a view into a longer text does not give.
  const std::string text(piece);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// A pair of numbers from a pair value or a coordinate text; a text that
// does not read is logged. `handled` tells the caller not to look further.
std::optional<FloatPosition> read_coordinates(const Value& position, bool is_float, bool& handled) {
  // Set at once, because a pair value or a comma text is settled here even when it turns out bad.
  // Only the branch for plain names clears it.
  handled = true;
  if (position.is_list() || position.is_tuple()) {
    const std::vector<Value> items = position.items();
    if (items.size() == 2 && items[0].is_number() && items[1].is_number())
      return FloatPosition{items[0].as_number(), items[1].as_number()};
    QV_ERROR("_parse_pos: {} is not a position", position.repr());
    return std::nullopt;
  }
  // A text without a comma is taken for a name and left to the caller, with nothing logged.
  if (!position.is_string() || position.as_string().find(',') == std::string::npos) {
    handled = false;
    return std::nullopt;
  }
  std::string text;
  for (char c : position.as_string())
    if (c != '(' && c != ')' && c != '[' && c != ']') text += c;
  std::vector<double> numbers;
  std::string_view rest = text;
  while (true) {
    // For "(3, 4)" the brackets are gone by now; the pieces "3" and " 4" read as 3 and 4. A
    // trailing comma leaves an empty piece, which refuses the whole text.
    const std::size_t comma = rest.find(',');
    const std::optional<double> number = read_number(rest.substr(0, comma), is_float);
    if (!number) {
      QV_ERROR("_parse_pos: Could not read the position {}", position.as_string());
      return std::nullopt;
    }
    numbers.push_back(*number);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (numbers.size() != 2) {
    QV_ERROR("_parse_pos: Could not read the position {}", position.as_string());
    return std::nullopt;
  }
  return FloatPosition{numbers[0], numbers[1]};
}

// A unit's tile (or its carrier's), an overworld place, a region, or a
// free tile among the regions sharing a sub nid.
std::optional<Point> locate_by_name(const Event& event, const std::string& name) {
  GameState& g = event.game_state();
  const bool overworld = g.is_displaying_overworld();
  if (!overworld) {
    // A unit with this name ends the search even if neither it nor a carrier has a tile. A region
    // of the same name is then not considered.
    if (auto unit = g.get_unit(name)) return unit->position ? unit->position : g.get_rescuers_position(*unit);
  } else if (auto place = _get_overworld_location_of_object(event, name)) {
    return place;
  }
  LevelObject* level = g.level();
  if (!level) {
    QV_WARNING("_parse_pos: No level is loaded to find the region {} in", name);
    return std::nullopt;
  }
  // An exact region nid wins over sub nids, and its position is returned without asking whether a
  // unit stands there.
  if (auto region = level->get_region(name)) return region->position;
  std::vector<Point> free;
  for (const auto& region : level->regions) {
    if (!region->position || region->sub_nid != name) continue;
    // Tiles with a unit on them are left out, so the random choice below falls on a free one.
    if (g.board && g.board->get_unit(*region->position)) continue;
    free.push_back(*region->position);
  }
  // Returning here keeps the random stream untouched when there is nothing to choose from.
  if (free.empty()) return std::nullopt;
  // The shared shuffle draws from the combat stream.
  static_random::shuffle(free);
  return free.front();
}

std::optional<FloatPosition> parse_any(const Event& event, const Value& position, bool is_float) {
  bool handled = false;
  // Once coordinates are recognised their result stands, even an empty one; a malformed pair is
  // not retried as a name.
  if (auto read = read_coordinates(position, is_float, handled); handled) return read;
  if (!position.is_string()) return std::nullopt;
  if (auto tile = locate_by_name(event, position.as_string())) return FloatPosition{double(tile->x), double(tile->y)};
  return std::nullopt;
}


}  // namespace

// --- Objects ---

Value _resolve_nid(const Value& object) {
  // An object reference is reduced to its key; any other value passes through unchanged.
  if (object.is_object()) return *object.as_object().key;
  return object;
}

// Looks the unit up afresh by nid, also when given a reference, so the result is the unit the game
// state holds now. An empty text or a key that is no string gives null.
std::shared_ptr<UnitObject> _get_unit(const Event& event, const Value& unit) {
  if (unit.is_object() && unit.as_object().key->is_string()) return event.game_state().get_unit(unit.as_object().key->as_string());
  if (unit.is_string() && !unit.as_string().empty()) return event.game_state().get_unit(unit.as_string());
  return nullptr;
}

std::optional<HeldSkills> _get_skill(const Event& event, const Value& unit_ref, std::string_view skill,
                                     bool all_stacks) {
  auto unit = _get_unit(event, unit_ref);
  if (!unit) {
    QV_ERROR("Couldn't find unit with nid {}", _object_to_str(unit_ref));
    return std::nullopt;
  }
  // The skill text may be a nid or a uid. It counts as a uid only if every character was used as
  // part of the number, so "12a" stays a nid only.
  std::optional<UID> uid;
  if (UID number = 0; !skill.empty() && std::from_chars(skill.data(), skill.data() + skill.size(), number).ptr ==
                                          skill.data() + skill.size())
    uid = number;
  HeldSkills held{unit, {}};
  for (const auto& owned : unit->all_skills()) {
    if (owned->nid != skill && !(uid && owned->uid == *uid)) continue;
    held.skills.push_back(owned);
    // Without all_stacks the first match in the unit's own order is enough.
    if (!all_stacks) break;
  }
  if (held.skills.empty()) {
    QV_ERROR("Couldn't find skill with id {}", skill);
    return std::nullopt;
  }
  return held;
}

std::optional<Point> _get_overworld_location_of_object(const Event&, std::string_view, bool, bool) {
  return std::nullopt;
}

std::pair<const PortraitPrefab*, std::string> _get_portrait(const Event& event, std::string_view name) {
  // Tries the unit in play, then the stored unit, then a portrait with that very nid. The unit in
  // play comes first, so its current portrait wins over the stored one. The second value is the
  // name asked for, not the portrait's nid.
  std::string nid(name);
  if (auto unit = event.game_state().get_unit(nid); unit && unit->portrait_nid)
    return {event.services().resources().portraits.get(*unit->portrait_nid), nid};
  if (const UnitPrefab* prefab = event.services().database().units.get(nid); prefab && prefab->portrait_nid)
    return {event.services().resources().portraits.get(*prefab->portrait_nid), nid};
  return {event.services().resources().portraits.get(nid), nid};
}

void _saturate_portrait(Event& event, const EventPortrait& portrait) {
  for (auto& [name, shown] : event.portraits) {
    // Compared by address, so exactly the given portrait is highlighted. If it is not among the
    // event's portraits, all of them are dimmed.
    if (shown.get() == &portrait)
      shown->saturate();
    else
      shown->desaturate();
  }
}

// Gives nothing when there is no table, when the nid is empty or when no dict is saved under it.
// Callers then fall back to other styles.
std::optional<SpeakStyle> find_speak_style(const Event& event, std::string_view nid) {
  const auto& table = event.game_state().speak_styles;
  if (!table || nid.empty()) return std::nullopt;
  const Value saved = table->saved_style(std::string(nid));
  if (!saved.is_dict()) return std::nullopt;
  return SpeakStyle::restore(saved);
}

SpeakStyle _resolve_speak_style(const Event& event, std::string_view speaker_or_style,
                                const std::vector<SpeakStyle>& further) {
  // Layers are applied from weakest to strongest: the "__default" style or a blank one, then each
  // further style in order, then the speaker's own.
  SpeakStyle style = find_speak_style(event, "__default").value_or(SpeakStyle{}).copy();
  const std::optional<SpeakStyle> own = find_speak_style(event, speaker_or_style);
  // A text that names no style is taken as the speaker. When it does name one, the speaker is left
  // to the styles.
  if (!own) style.speaker = std::string(speaker_or_style);
  for (const SpeakStyle& next : further) style = style.update(next);
  // The speaker's own style wins over the command's.
  if (own) style = style.update(*own);
  return style;
}

// --- Positions ---

std::optional<Point> _parse_pos(const Event& event, const Value& position) {
  // Coordinate texts must hold whole numbers here, but a pair value may hold fractions, which the
  // casts below cut toward zero: the pair (2.7, 1) becomes (2, 1), while the text "2.7,1" is
  // refused.
  const auto read = parse_any(event, position, false);
  if (!read) return std::nullopt;
  return Point{static_cast<int>(read->x), static_cast<int>(read->y)};
}

std::optional<FloatPosition> _parse_float_pos(const Event& event, const Value& position) {
  return parse_any(event, position, true);
}

std::optional<Point> _get_position(const Event& event, const Value& target, const UnitObject& unit,
                                   const UnitGroup& group, const std::optional<NID>& unit_nid) {
  // unit_nid replaces the unit's own nid in the group lookups only; "starting" still reads the
  // unit itself.
  const NID nid = unit_nid.value_or(unit.nid);
  // With no target, the unit goes to its place in the command's own group.
  if (target.is_none() || (target.is_string() && target.as_string().empty())) return group.position_of(nid);
  const std::string text = _object_to_str(target);
  if (equals_ignoring_case(text, "starting")) return unit.starting_position;
  // Coordinates are tested before group names, so a group whose nid contains a comma cannot be
  // reached.
  if (text.find(',') != std::string::npos) return _parse_pos(event, Value(text));
  if (LevelObject* level = event.game_state().level()) {
    // The first group with this nid decides, even if it has no position for the unit.
    for (const UnitGroup& other : level->unit_groups)
      if (other.nid == text) return other.position_of(nid);
  }
  QV_WARNING("_get_position: No unit group {} in the current level", text);
  return std::nullopt;
}

// --- Placing and moving ---

std::optional<Point> _check_placement(Event& event, const std::shared_ptr<UnitObject>& unit, Point position,
                                      std::string_view placement) {
  // Returns the tile the unit may take, or nothing when it must not be placed. A free tile is
  // accepted whatever the placement says; the placement matters only when someone is, or soon will
  // be, on the tile.
  GameState& g = event.game_state();
  const TileMapObject* tilemap = g.tilemap();
  if (!tilemap || !tilemap->check_bounds(position)) {
    QV_ERROR("{}: position out of bounds {}", "check_placement", point_text(position));
    return std::nullopt;
  }
  std::shared_ptr<UnitObject> occupant;
  if (g.board) {
    // The board gives a plain pointer, while the push below needs shared ownership, so the
    // occupant is looked up again by nid.
    if (UnitObject* standing = g.board->get_unit(position)) occupant = g.get_unit(standing->nid);
  }
  // Also counts a unit that is still moving toward this tile; without this, two units could end up
  // on it.
  if (!occupant && g.movement) occupant = g.movement->check_if_occupied_in_future(position);
  if (!occupant) return position;
  if (placement == "giveup") {
    QV_WARNING("Check placement (giveup): Unit already present on tile {}", point_text(position));
    return std::nullopt;
  }
  // The only placement that accepts the tile while leaving the occupant on it.
  if (placement == "stack") return position;
  if (placement == "closest") {
    // Here the arriving unit gives way: it gets another tile and the occupant stays.
    std::optional<Point> near = g.target_system ? g.target_system->get_closest_reachable_tile(*unit, position)
                                                : std::nullopt;
    if (!near) QV_WARNING("Somehow wasn't able to find a nearby open tile");
    return near;
  }
  if (placement == "push") {
    // Searched as the arriving unit sees the map, so the occupant's own tile
    // is never the answer (for the occupant it would count as open).
    std::optional<Point> away = g.target_system ? g.target_system->get_nearest_open_tile(*unit, position)
                                                : std::nullopt;
    // The tile was searched for the arriving unit, so it must also be one the occupant can stand
    // on. If not, the push fails and no other tile is tried.
    if (away && !movement_funcs::check_weakly_traversable(*occupant, *away)) away.reset();
    if (!away) {
      QV_ERROR("{}: No open tile found nearby for {}", "check_placement", occupant->nid);
      return std::nullopt;
    }
    // The occupant is moved at once, before the caller has placed the arriving unit. Calling this
    // function with "push" therefore changes the map.
    action::apply(std::make_shared<ForcedMovement>(occupant, *away));
    return position;
  }
  // A placement with an unknown name refuses an occupied tile.
  return std::nullopt;
}

void _place_unit(Event& event, const std::shared_ptr<UnitObject>& unit, Point position, std::string_view entry_type,
                 const std::optional<std::string>& entry_direction) {
  // While the event is being skipped, the entry type is ignored and the unit simply arrives. An
  // unknown entry type does the same.
  std::shared_ptr<Action> arrival;
  if (event.do_skip)
    arrival = std::make_shared<ArriveOnMap>(unit, position);
  else if (entry_type == "warp")
    arrival = std::make_shared<WarpIn>(unit, position);
  else if (entry_type == "swoosh")
    arrival = std::make_shared<SwooshIn>(unit, position);
  else if (entry_type == "fade")
    arrival = std::make_shared<FadeIn>(unit, position, entry_direction);
  else
    arrival = std::make_shared<ArriveOnMap>(unit, position);
  action::apply(arrival);
}

// Returns the tile used, which may differ from the one asked for. An empty result means either
// that no tile was valid or that a "normal" move was already at its goal, so it is not always an
// error.
std::optional<Point> _move_unit(Event& event, std::string_view movement_type, std::string_view placement,
                                bool follow, const std::shared_ptr<UnitObject>& unit, Point position) {
  const std::optional<Point> tile = _check_placement(event, unit, position, placement);
  if (!tile) {
    QV_WARNING("Couldn't determine valid position for {}?", unit->nid);
    return std::nullopt;
  }
  GameState& g = event.game_state();
  // Skipping turns every movement type into a teleport, so no animation is left to wait for.
  if (movement_type == "immediate" || event.do_skip) {
    action::apply(std::make_shared<Teleport>(unit, *tile));
  } else if (movement_type == "warp") {
    action::apply(std::make_shared<Warp>(unit, *tile));
  } else if (movement_type == "fade") {
    action::apply(std::make_shared<FadeMove>(unit, *tile));
  } else if (movement_type == "normal") {
    // The unit already stands there, so no move is started.
    if (unit->position == *tile) return std::nullopt;
    std::vector<Point> path = g.path_system ? g.path_system->get_path(*unit, *tile) : std::vector<Point>{};
    action::apply(std::make_shared<Move>(unit, *tile, std::move(path), true, follow));
  }
  return tile;
}

// Lists the tile on the named map edge level with the position, then its neighbours by growing
// distance, up to 7 each way. For {5, 3} and "west" that is {0, 3}, {0, 2}, {0, 4}, {0, 1}, {0, 5}
// and so on, 15 tiles in all.
std::vector<Point> edge_tiles(Point position, std::string_view direction, int width, int height) {
  Point first;
  Point step;
  if (direction == "west") first = {0, position.y}, step = {0, 1};
  else if (direction == "east") first = {width - 1, position.y}, step = {0, 1};
  else if (direction == "north") first = {position.x, 0}, step = {1, 0};
  else if (direction == "south") first = {position.x, height - 1}, step = {1, 0};
  else return {};
  // Tiles are not checked against the map size here, so those near a corner can lie outside; the
  // caller must test the bounds.
  std::vector<Point> tiles{first};
  for (int offset = 1; offset <= 7; ++offset)
    for (int sign : {-1, 1}) tiles.push_back({first.x + sign * offset * step.x, first.y + sign * offset * step.y});
  return tiles;
}

bool _add_unit_from_direction(Event& event, const std::shared_ptr<UnitObject>& unit, Point position,
                              std::string_view direction, std::string_view placement) {
  const TileMapObject* tilemap = event.game_state().tilemap();
  if (!tilemap) return false;
  for (Point tile : edge_tiles(position, direction, tilemap->width, tilemap->height)) {
    // Passes over tiles outside the map and tiles this unit cannot cross, and goes on to the next
    // nearest.
    if (!tilemap->check_bounds(tile) || !movement_funcs::check_traversable(*unit, tile)) continue;
    const std::optional<Point> placed = _check_placement(event, unit, tile, placement);
    // A refusal ends the search: the remaining edge tiles are not tried after the first one the
    // unit could cross.
    if (!placed) return false;
    action::apply(std::make_shared<ArriveOnMap>(unit, *placed));
    return true;
  }
  return false;
}

// Builds the copy from the level's stored unit, not from the one in play, so gains made during
// play do not carry over. A unit that is not part of the level's prefab gives null with a warning.
std::shared_ptr<UnitObject> _copy_unit(Event& event, const NID& unit_nid) {
  GameState& g = event.game_state();
  const LevelPrefab* level = g.level() ? g.services().database().levels.get(g.level()->nid) : nullptr;
  const LevelUnit* prefab = level ? level->units.get(unit_nid) : nullptr;
  if (!prefab) {
    QV_WARNING("Could not find level unit prefab for unit with nid: {}", unit_nid);
    return nullptr;
  }
  // The nids of the units in play are collected so that the copy gets one of its own.
  std::vector<std::string> taken;
  for (const auto& unit : g.units()) taken.push_back(unit->nid);
  const NID nid = get_next_int(prefab->nid(), taken);
  auto copy = UnitObject::from_prefab(*prefab, g.current_mode ? &*g.current_mode : nullptr, nid);
  // The copy starts off the map even though its prefab may have a tile; placing it is up to the
  // caller.
  copy->position.reset();
  copy->dead = false;
  copy->party = g.current_party();
  // Registered last, once the nid, party and other fields have their final values.
  g.full_register(copy);
  return copy;
}

// --- Stats ---

void _apply_stat_changes(Event& event, const std::shared_ptr<UnitObject>& unit, const NidMap<int>& asked,
                         const FlagSet& flags) {
  StatChangeMap changes;
  Value shown = Value::dict();
  for (const auto& [stat, change] : asked) {
    const int current = unit->stats.get(stat);
    // Keeps the result between 0 and the cap. With 18 now and a cap of 20, +5 becomes +2 and -30
    // becomes -18. A stat of 22 over a cap of 20 drops by 2 even when asked to rise. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const int clamped = std::clamp(change, -current, std::max(-current, unit->get_stat_cap(stat) - current));
    changes.set(stat, clamped);
    shown.set_item(Value(stat), Value(clamped));
  }
  action::apply(std::make_shared<ApplyStatChanges>(unit, changes));
  // The stats have already changed at this point; the flag only leaves out the display and the
  // pause.
  if (flags.contains("immediate")) return;
  // Shown the way a stat booster shows its gains.
  GameState& g = event.game_state();
  // Holds the clamped changes, so the display matches what was applied. It is stored before the
  // "exp" state is requested.
  g.memory().set_item("stat_changes", std::move(shown));
  push_exp_grant(g, {unit, 0, nullptr, "stat_booster"});
  g.state().change("exp");
  // Pauses the event so that its next commands do not run on before the gains are shown.
  event.state = EventRunState::paused;
}

void _apply_growth_changes(Event&, const std::shared_ptr<UnitObject>& unit, const NidMap<int>& changes) {
  // Unlike stat changes, growths are passed on as asked, with no clamping here and no display.
  action::apply(std::make_shared<ApplyGrowthChanges>(unit, changes));
}

// --- Expressions and tables ---

Value _eval_expr(Event& event, const Value& expression, bool from_python) {
  // A value that comes from Python is already a result, not source text, and must not be evaluated
  // again.
  if (from_python) return expression;
  const std::string text = expression.str();
  try {
    return event.text_evaluator().direct_eval(text);
  } catch (const std::exception& failure) {
    // The line index counts from 0, so messages add 1, while get_source_line takes the index as it
    // is.
    const int line = event.processor().get_current_line();
    QV_ERROR("'{}' Line {}: Could not evaluate {} ({})", event.nid(), line + 1, text, failure.what());
    // Carries the original exception along, so a handler further up can still see the cause.
    throw EvaluateException(event.nid(), line + 1, event.processor().get_source_line(line), failure.what(),
                            std::current_exception());
  }
}

// A cheap test of form, not a parser: "a b" passes and fails only when evaluated. "(]" is refused,
// while "f(')')" passes because brackets inside quotes are skipped.
bool is_python_source(std::string_view text) {
  // Brackets must pair up and quotes close: what no expression can lack.
  std::vector<char> open;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      // Steps over the escaped character, so an escaped quote does not close the string.
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '(' || c == '[' || c == '{') open.push_back(c);
    else if (c == ')' || c == ']' || c == '}') {
      // Each closing bracket must match the one opened last; counting alone would let "(]"
      // through.
      if (open.empty() || mirror_bracket(open.back()) != c) return false;
      open.pop_back();
    }
  }
  return !quote && open.empty() && !trimmed(text).empty();
}

// Returns a function that evaluates the text afresh on each call, so the rows follow the current
// game state. Text that fails the form check gives an empty function, which callers must test
// before calling.
RowSource _eval_str_func_factory(Event& event, std::string text, ErrorReport report) {
  if (!is_python_source(text)) {
    QV_ERROR("{} is not a valid python expression", text);
    return {};
  }
  // Holds the event by reference, so the returned function must not be called after the event is
  // gone.
  return [&event, text = std::move(text), report = std::move(report)]() -> std::vector<std::string> {
    try {
      // Evaluated directly: the one error below is all a failure logs, or
      // what the caller's report lets through.
      const Value result = event.text_evaluator().direct_eval(event.text_evaluator()._evaluate_all(text));
      // Only a list is spread over several rows; any other result, a tuple included, becomes a
      // single row.
      if (result.is_list()) {
        std::vector<std::string> rows;
        for (const Value& row : result.items()) rows.push_back(_object_to_str(row));
        return rows;
      }
      return {_object_to_str(result)};
    } catch (const std::exception& failure) {
      std::string message = fmt::format("Failed to evaluate expression {} with error {}", text, failure.what());
      // A given report takes the place of the log line. In both cases the failure ends as no rows,
      // not as an exception.
      if (report) report(message);
      else QV_ERROR("{}", message);
      return {};
    }
  };
}

// Accepts three forms: an expression to evaluate, a comma-separated text, and a list or tuple.
// Only the expression form sets a source; any other value gives an empty table.
TableRows _get_rows_of_table(Event& event, const Value& rows, bool expression, ErrorReport report) {
  TableRows table;
  if (rows.is_string() && expression) {
    table.source = _eval_str_func_factory(event, rows.as_string(), std::move(report));
    // Evaluated once right away for the first rows; the source is kept in the table so they can be
    // computed again.
    if (table.source) table.rows = table.source();
    return table;
  }
  if (rows.is_string()) {
    // Placeholders are filled before the split, so a comma that comes out of one also separates
    // rows.
    std::string text = event.text_evaluator()._evaluate_all(rows.as_string());
    std::string_view body = text;
    if (body.starts_with('[')) body.remove_prefix(1);
    if (body.ends_with(']')) body.remove_suffix(1);
    // Keeps empty text or "[]" from producing one blank row. A gap between commas still gives a
    // blank one: "a,,b" has three rows.
    if (trimmed(body).empty()) return table;
    while (true) {
      const std::size_t comma = body.find(',');
      std::string piece(trimmed(body.substr(0, comma)));
      // Done after the split, so that "{comma}" can put a real comma inside a row: "a, b{comma}c"
      // gives "a" and "b,c". The 7 is the length of that marker.
      for (std::size_t at = piece.find("{comma}"); at != std::string::npos; at = piece.find("{comma}", at + 1))
        piece.replace(at, 7, ",");
      table.rows.push_back(std::move(piece));
      if (comma == std::string_view::npos) break;
      body.remove_prefix(comma + 1);
    }
    return table;
  }
  if (rows.is_list() || rows.is_tuple())
    for (const Value& row : rows.items()) table.rows.push_back(_object_to_str(row));
  return table;
}

}  // namespace qv
