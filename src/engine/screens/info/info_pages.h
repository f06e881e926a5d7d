#pragma once
// The rules of the four-page unit info screen: which page a turn reaches
// and how it slides, the page counter, the two stat columns, the extra
// rows below them, the colours of growth rates, a growth's breakdown, and
// the talk partner a unit names.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/help/stat_dialog.h"

namespace qv {

class Database;
class GameState;
class UnitObject;

// The page after (+1) or before (-1) `page` in page order, wrapping, the
// notes page passed over when the unit has none.
std::string_view turn_page(std::string_view page, int direction, bool has_notes);
// "1/3": the page's place counted from 1 and the number of pages.
std::string page_counter(std::string_view page, bool has_notes);

// The page slide's horizontal offsets, before the sign (+1 turning right):
// 6 outgoing frames (the 6th swaps the pages), then 7 incoming.
inline constexpr std::array<int, 6> PAGE_OUT = {-32, -56, -80, -96, -112, -140};
inline constexpr std::array<int, 7> PAGE_IN = {104, 72, 56, 40, 24, 8, 0};

// The stats of the personal data page: the left column, the right column,
// and whether they run to seven rows.
struct StatColumns {
  std::vector<std::string> left;
  std::vector<std::string> right;
  bool extra_row = false;
};
StatColumns stat_columns(const Database& database);

enum class ExtraRow { MANA, TRV, GAUGE, AID, TALK, RAT, LEAD };
// The rows the constants ask for, in order (MANA for a unit with mana).
std::vector<ExtraRow> extra_row_order(const Database& database, bool has_mana);
// Of those, as many as fit below the right column's stats in six rows.
std::vector<ExtraRow> extra_rows(const Database& database, bool has_mana, std::size_t right_stats);

// The palette colour of a growth rate.
std::string_view growth_color(int rate);

// A growth's breakdown: "Base Value" (with the class bonus under
// `alt_growth_format`), then "Class Bonus" (without it), "Difficulty
// Bonus" and "Other Bonuses", each left out at 0.
StatDialog::Bonuses growth_breakdown(const UnitObject& unit, std::string_view stat_nid);

// The name of the listener of the unit's first talk that is not hidden.
std::optional<std::string> talk_partner(const GameState& game, const UnitObject& unit);

}  // namespace qv
