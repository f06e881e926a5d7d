#pragma once
// The columns of the unit overview and the pages they are grouped in: the
// "Character" page, one "Vital Statistics" page for every six shown stats,
// the "Equipment" page and one "Weapon Level" page for every eight shown
// weapon types. Each column says how it shows a unit's value, with which
// icon and font, and by which key its rows sort.

#include <compare>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {

class Database;
class UnitObject;

// What the overview sorts a column by. Numbers compare as numbers, and a
// cell without one ("--", "-") sorts below every number; texts compare
// alphabetically after the number. The columns of figures ("Max", "Atk",
// "Hit", "Avoid") and of ranks (by the rank's requirement) therefore order
// 9 before 10 although they show text.
struct SortKey {
  bool has_number = false;
  int number = 0;
  std::string text;
  std::string second;  // "Equip": the weapon's name after its type

  static SortKey of(int value) { return {true, value, {}, {}}; }
  static SortKey of(std::string value) { return {false, 0, std::move(value), {}}; }
  friend auto operator<=>(const SortKey&, const SortKey&) = default;
};

struct Column {
  int width = 16;  // percent of the 150-pixel statistics area
  std::string stat_name;
  HAlignment header_align = HAlignment::LEFT;
  Surface header_icon;  // empty for none
  std::function<std::string(UnitObject&)> get_stat;
  std::function<Surface(UnitObject&)> get_icon;  // empty answers for none
  std::function<SortKey(UnitObject&)> sort_by;
  std::string font = "text-blue";
  std::function<std::string(UnitObject&)> get_font;  // none: always `font`

  std::string font_for(UnitObject& unit) const { return get_font ? get_font(unit) : font; }
  Surface icon_for(UnitObject& unit) const { return get_icon ? get_icon(unit) : Surface(); }
};

struct StatPage {
  std::string title;
  std::vector<Column> columns;
};

inline constexpr int STATS_PER_PAGE = 6;
inline constexpr int WEAPON_TYPES_PER_PAGE = 8;

// The pages from the database as it is now.
std::vector<StatPage> get_formatted_stat_pages(const Database& database);

}  // namespace qv
