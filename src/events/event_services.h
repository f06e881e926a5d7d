#pragma once
// What the command implementations ask of the running event: resolving
// units, items, skills, portraits, speak styles and positions from the
// texts and objects a command receives; putting units on the map and
// moving them by the event's placement rules; stat and growth changes;
// expressions evaluated in the event's context; and the rows of a table.
// Lookups that find nothing log why and answer nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/nid_map.h"
#include "engine/graphics/help/speak_style.h"
#include "events/commands/event_command.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Event;
class EventPortrait;
class SkillObject;
class UnitObject;
struct PortraitPrefab;
struct UnitGroup;

// --- Objects ---

// The object's nid (a unit reference's key), else the value unchanged.
Value _resolve_nid(const Value& object);

// The registered unit a unit reference or a nid names, or null.
std::shared_ptr<UnitObject> _get_unit(const Event& event, const Value& unit);

// (_object_to_str, an object's uid or nid or plain text: text_evaluator.h)

// The unit and its skills matching the nid or uid text: the first match,
// or every match with `all_stacks`. Logs "Couldn't find unit with nid %s"
// or "Couldn't find skill with id %s" and answers nothing.
struct HeldSkills {
  std::shared_ptr<UnitObject> unit;
  std::vector<std::shared_ptr<SkillObject>> skills;
};
std::optional<HeldSkills> _get_skill(const Event& event, const Value& unit, std::string_view skill,
                                     bool all_stacks = false);

// The position of the overworld node a text names. No overworld model
// exists yet, so nothing.
std::optional<Point> _get_overworld_location_of_object(const Event& event, std::string_view text,
                                                       bool entity_only = false, bool node_only = false);

// (portrait sheet or null, the name it goes by): a registered unit's
// portrait, else the database unit's, else the portrait of that name.
std::pair<const PortraitPrefab*, std::string> _get_portrait(const Event& event, std::string_view name);

// Greys every portrait of the event but the given one.
void _saturate_portrait(Event& event, const EventPortrait& portrait);

// The game's style of that name, if it has one.
std::optional<SpeakStyle> find_speak_style(const Event& event, std::string_view nid);

// A copy of "__default" with the further styles merged in order and then
// the style the first argument names; a first argument that names no style
// becomes the speaker instead.
SpeakStyle _resolve_speak_style(const Event& event, std::string_view speaker_or_style,
                                const std::vector<SpeakStyle>& further);

// --- Positions ---

// A pair, a coordinate text "(x, y)", a unit (or its carrier's tile), a
// region of the current level, or a free tile among the regions sharing a
// sub nid (picked by the shared shuffle). A coordinate that does not read
// is logged; every miss answers nothing.
std::optional<Point> _parse_pos(const Event& event, const Value& position);
struct FloatPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const FloatPosition&, const FloatPosition&) = default;
};
// The same with decimal coordinates.
std::optional<FloatPosition> _parse_float_pos(const Event& event, const Value& position);

// Where a group command sends one unit of `group`: the group's own place
// for it (empty target), its starting position ("starting"), a parsed
// position (a text with ","), or its place in another group of the level.
std::optional<Point> _get_position(const Event& event, const Value& target, const UnitObject& unit,
                                   const UnitGroup& group, const std::optional<NID>& unit_nid = std::nullopt);

// --- Placing and moving ---

// The tile to put the unit on by the placement rule ("giveup", "stack",
// "closest", "push"), or nothing with the reason logged. "push" moves the
// occupant away.
std::optional<Point> _check_placement(Event& event, const std::shared_ptr<UnitObject>& unit, Point position,
                                      std::string_view placement);

// Puts an off-map unit on the tile with its entry ("warp", "swoosh",
// "fade", else a plain arrival; always plain while skipping). The tile is
// not checked.
void _place_unit(Event& event, const std::shared_ptr<UnitObject>& unit, Point position,
                 std::string_view entry_type, const std::optional<std::string>& entry_direction = std::nullopt);

// Moves a unit on the map to the checked tile ("immediate", "warp",
// "fade" or a "normal" walk along a path); answers the tile, or nothing
// when no tile passed or a walk is already there.
std::optional<Point> _move_unit(Event& event, std::string_view movement_type, std::string_view placement,
                                bool follow, const std::shared_ptr<UnitObject>& unit, Point position);

// Brings the unit in from a map edge ("west", "east", "north", "south") in
// line with the position, trying fifteen edge tiles from there outwards.
// The edge tiles tried, in order: the one in line with the position, then
// −1, +1, ... −7, +7 along the edge (some may lie off the map).
std::vector<Point> edge_tiles(Point position, std::string_view direction, int width, int height);
bool _add_unit_from_direction(Event& event, const std::shared_ptr<UnitObject>& unit, Point position,
                              std::string_view direction, std::string_view placement);

// A new registered copy of a unit of the current level, in the current
// party, off the map; a taken nid becomes the first free whole number.
std::shared_ptr<UnitObject> _copy_unit(Event& event, const NID& unit_nid);

// --- Stats ---

// Changes clamped to [0, cap]; unless "immediate" is among the flags, the
// "exp" screen shows them as a stat booster's and the event pauses.
void _apply_stat_changes(Event& event, const std::shared_ptr<UnitObject>& unit, const NidMap<int>& changes,
                         const FlagSet& flags);
void _apply_growth_changes(Event& event, const std::shared_ptr<UnitObject>& unit, const NidMap<int>& changes);

// --- Expressions and tables ---

// The value of a command's expression: a code-flavoured script's value as
// it is, else the text evaluated in the event's context. A failure is
// logged and raised as EvaluateException.
Value _eval_expr(Event& event, const Value& expression, bool from_python);

// Whether the text could be an expression at all: brackets pair up and
// quotes close.
bool is_python_source(std::string_view text);

// Rows of a table or choice menu, produced again on each call.
using RowSource = std::function<std::vector<std::string>()>;
// Where a row source sends the error of a failed evaluation; empty: the log.
using ErrorReport = std::function<void(const std::string&)>;
// A source re-evaluating the text each call, or an empty function (logged)
// when the text cannot be an expression.
RowSource _eval_str_func_factory(Event& event, std::string text, ErrorReport report = {});
// A text split at commas ("{comma}" keeps one), a list's texts, or with
// `expression` the rows of a re-evaluated text.
struct TableRows {
  std::vector<std::string> rows;
  RowSource source;  // set for an expression's rows
};
TableRows _get_rows_of_table(Event& event, const Value& rows, bool expression = false, ErrorReport report = {});

}  // namespace qv
