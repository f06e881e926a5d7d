#pragma once
// The pictures of one unit on the unit info screen, drawn once when the
// unit is shown and kept until it changes: the left column (name, four
// stats, weapon ranks; the portrait is pasted on each frame) and the
// right-hand panels (class line, skills, equipment, fatigue) laid on one
// 240x160 surface. Building them registers every piece's help region with
// the screen's graph, under "all".

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class Database;
class GameState;
class InfoGraph;
class ItemObject;
class UnitObject;

namespace menus {
class BasicItemOption;
}

struct KestranePanels {
  Surface left_column;  // 106 x 160
  Surface right;        // 240 x 160, screen positions
  // The equipment rows, kept for the help boxes they own.
  std::vector<std::shared_ptr<menus::BasicItemOption>> item_rows;
};

KestranePanels build_kestrane_panels(GameState& game, UnitObject& unit, InfoGraph& graph);

// An equipment row of the info screens: the highlight under an equipped
// row (8 px below the row), then the item, or the equipped sub-item of a
// multi-item, as a 120-pixel item option in its text colour with its full
// uses, at `at`. Answers the option (which owns the row's help box) and
// the item shown.
struct EquipmentRow {
  std::shared_ptr<menus::BasicItemOption> option;
  std::shared_ptr<ItemObject> shown;
};
EquipmentRow draw_equipment_row(Surface& surf, GameState& game, UnitObject& unit, const std::shared_ptr<ItemObject>& item,
                                const std::shared_ptr<ItemObject>& equipped, engine::Point at, int index);

// The fatigue gauge: an 88-pixel bar at (123, bar_y), "Ftg" at x 104 and
// "value/maximum" centred on x 167 at text_y, the value red at the
// maximum; a maximum of 0 counts as 1.
void draw_fatigue_gauge(Surface& surf, const UnitObject& unit, int text_y, int bar_y);

// The four stats of the left column, left pair then right pair; an empty
// text for a slot left empty (MOV is never shown there).
std::vector<std::string> left_column_stats(const Database& database);

// A weapon rank as the left column shows it: the fill of its bar and its
// label (empty below the lowest rank).
struct RankShown {
  double fill = 0;
  std::string label;
};
RankShown rank_shown(const Database& database, int wexp);

}  // namespace qv
