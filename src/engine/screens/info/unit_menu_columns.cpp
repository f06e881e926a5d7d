/*
 * Describes the overview's pages as data: each column is a set of functions that turn a unit into
 * cell text, sort key, icon and font when called. get_formatted_stat_pages is the way in; it adds
 * the two fixed pages directly, and makes one column per shown stat and weapon type, which
 * add_pages cuts into pages. No unit's value is stored here, so a column answers with the unit's
 * state at the time of the call. The class and weapon columns hold a reference to the database,
 * which must outlive the returned pages.
 */
#include "engine/screens/info/unit_menu_columns.h"

#include <algorithm>
#include <optional>
#include <set>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/unit_funcs.h"

namespace qv {

namespace {

// Heads "Equip" with a blank icon, since that column's cells carry a weapon icon beside their
// text.
Surface column_empty_icon() { return engine::create_surface({16, 16}, true); }

// A unit without a class, or one whose class the lookup does not find, gets an empty name; as a
// sort key that comes before every named class.
std::string klass_name(const Database& database, const UnitObject& unit) {
  const Klass* klass = unit.klass ? database.classes.get(*unit.klass) : nullptr;
  return klass ? klass->name : std::string();
}

// A combat figure as shown: 0 and a figure the rules leave empty are "--".
std::string figure_text(std::optional<int> figure) {
  return figure && *figure != 0 ? std::to_string(*figure) : std::string("--");
}
// Mirrors figure_text, so whatever shows "--" gets the key without a number. That flag is compared
// first, which puts "--" even below negative figures: -2, 0 and 5 run "--", -2, 5 from the
// smallest.
SortKey figure_key(std::optional<int> figure) {
  return figure && *figure != 0 ? SortKey::of(*figure) : SortKey{};
}

// A column of right-aligned figures sorted as numbers.
Column figure_column(std::string title, std::function<std::optional<int>(UnitObject&)> figure) {
  Column column;
  column.stat_name = std::move(title);
  column.header_align = HAlignment::RIGHT;
  // Both functions keep their own copy of `figure`, so the column stays usable after this call
  // returns.
  column.get_stat = [figure](UnitObject& unit) { return figure_text(figure(unit)); };
  column.sort_by = [figure](UnitObject& unit) { return figure_key(figure(unit)); };
  return column;
}

// A column of right-aligned whole numbers, 0 included.
Column number_column(std::string title, int (*value)(UnitObject&)) {
  // `value` is a plain function pointer, so only a lambda that captures nothing fits; a column
  // that needs an id or the database sets its own functions, as stat_column does.
  Column column;
  column.stat_name = std::move(title);
  column.header_align = HAlignment::RIGHT;
  column.get_stat = [value](UnitObject& unit) { return std::to_string(value(unit)); };
  column.sort_by = [value](UnitObject& unit) { return SortKey::of(value(unit)); };
  return column;
}

// The widths total 30 + 4 x 16 = 94 percent of the area, so one more column of the default width
// would not fit.
StatPage character_page(const Database& database) {
  StatPage page{"Character", {}};
  Column klass;
  klass.width = 30;
  klass.stat_name = "Class";
  klass.get_stat = [&database](UnitObject& unit) { return klass_name(database, unit); };
  klass.sort_by = [&database](UnitObject& unit) { return SortKey::of(klass_name(database, unit)); };
  klass.font = "text";
  page.columns.push_back(std::move(klass));

  Column level = number_column("Lv", [](UnitObject& unit) { return unit.level; });
  // Replaces the key number_column set: the cell shows `level` but rows sort by the internal
  // level, so two units showing the same number can still be ordered apart.
  level.sort_by = [](UnitObject& unit) { return SortKey::of(unit.get_internal_level()); };
  page.columns.push_back(std::move(level));
  page.columns.push_back(number_column("Exp", [](UnitObject& unit) { return unit.get_exp(); }));
  page.columns.push_back(number_column("HP", [](UnitObject& unit) { return unit.get_hp(); }));

  Column max;
  max.stat_name = "Max";
  // Set off from the "HP" heading right-aligned just before it: left-aligned
  // the two read as one word.
  max.header_align = HAlignment::RIGHT;
  // The slash makes the cell read on from "HP", as in 18 /20. The key is the bare number, because
  // as text "/10" would come before "/9".
  max.get_stat = [](UnitObject& unit) { return "/" + std::to_string(unit.get_max_hp()); };
  max.sort_by = [](UnitObject& unit) { return SortKey::of(unit.get_max_hp()); };
  page.columns.push_back(std::move(max));
  return page;
}

Column stat_column(const StatPrefab& stat) {
  Column column;
  column.stat_name = stat.name;
  column.header_align = HAlignment::RIGHT;
  const std::string nid = stat.nid;
  column.get_stat = [nid](UnitObject& unit) { return std::to_string(unit.get_stat(nid)); };
  column.sort_by = [nid](UnitObject& unit) { return SortKey::of(unit.get_stat(nid)); };
  // Yellow marks a stat at or above its cap: with a cap of 20, 19 is blue and 20 is yellow.
  column.get_font = [nid](UnitObject& unit) {
    return std::string(unit.get_stat(nid) < unit.get_stat_cap(nid) ? "text-blue" : "text-yellow");
  };
  return column;
}

StatPage equipment_page() {
  StatPage page{"Equipment", {}};
  Column equip;
  equip.width = 50;
  equip.stat_name = "Equip";
  equip.header_icon = column_empty_icon();
  equip.font = "text";
  equip.get_stat = [](UnitObject& unit) {
    const auto& weapon = unit.get_weapon();
    return weapon ? weapon->name : std::string();
  };
  equip.get_icon = [](UnitObject& unit) {
    const auto& weapon = unit.get_weapon();
    return weapon ? get_icon(icon_ref(*weapon)) : Surface();
  };
  // A weapon whose type hook answers nothing sorts with an empty type.
  equip.sort_by = [](UnitObject& unit) {
    const auto& weapon = unit.get_weapon();
    // Without a weapon both texts of the key stay empty, which sorts before any named weapon.
    // Armed units group by weapon type first and by weapon name within it.
    if (!weapon) return SortKey{};
    return SortKey{false, 0, item_system::weapon_type(&unit, weapon.get()).value_or(""), weapon->name};
  };
  page.columns.push_back(std::move(equip));
  page.columns.push_back(
      figure_column("Atk", [](UnitObject& unit) { return unit.get_damage_with_current_weapon(); }));
  page.columns.push_back(
      figure_column("Hit", [](UnitObject& unit) { return unit.get_accuracy_with_current_weapon(); }));
  page.columns.push_back(figure_column(
      "Avoid", [](UnitObject& unit) { return std::optional<int>(unit.get_avoid_with_current_weapon()); }));
  return page;
}

// The rank the unit shows in the weapon type: nothing when it reaches none
// or its class cannot use the type.
const WeaponRank* shown_rank(const Database& database, UnitObject& unit, const std::string& wtype) {
  const WeaponRank* rank = database.weapon_ranks.get_rank_from_wexp(unit.wexp.get(wtype));
  if (!rank) return nullptr;
  // Asked only once a rank is reached, so a unit without one skips the lookup of usable types.
  const std::set<NID> usable = unit_funcs::usable_wtypes(unit);
  return usable.contains(wtype) ? rank : nullptr;
}

Column weapon_column(const Database& database, const WeaponType& wtype) {
  Column column;
  // Eight columns of 12 percent take 96, which is why a page holds eight. stat_name stays empty:
  // the icon alone is the header, and the statistics table places the cursor differently for such
  // a column.
  column.width = 12;
  column.header_icon = get_icon(icon_ref(wtype));
  const std::string nid = wtype.nid;
  column.get_stat = [&database, nid](UnitObject& unit) {
    const WeaponRank* rank = shown_rank(database, unit, nid);
    return rank ? rank->rank : std::string("-");
  };
  column.sort_by = [&database, nid](UnitObject& unit) {
    const WeaponRank* rank = shown_rank(database, unit, nid);
    return rank ? SortKey{true, rank->requirement, rank->rank, {}} : SortKey{};
  };
  column.get_font = [&database, nid](UnitObject& unit) {
    const int wexp = unit.wexp.get(nid);
    const RankCatalog& ranks = database.weapon_ranks;
    // Top means a rank is reached and none follows it. The first test keeps a unit without any
    // rank out of the yellow.
    const bool top = ranks.get_rank_from_wexp(wexp) && !ranks.get_next_rank_from_wexp(wexp);
    return std::string(top ? "text-yellow" : "text-blue");
  };
  return column;
}

// Splits the columns into pages of at most `per_page`, all under one title.
void add_pages(std::vector<StatPage>& pages, const std::string& title, std::vector<Column> columns,
               std::size_t per_page) {
  // Eight columns at six per page give one page with columns 0 to 5 and one with 6 and 7; an empty
  // list adds no page at all.
  for (std::size_t at = 0; at < columns.size(); at += per_page) {
    StatPage page{title, {}};
    const std::size_t end = std::min(columns.size(), at + per_page);
    for (std::size_t k = at; k < end; ++k) page.columns.push_back(std::move(columns[k]));
    pages.push_back(std::move(page));
  }
}

}  // namespace

std::vector<StatPage> get_formatted_stat_pages(const Database& database) {
  std::vector<StatPage> pages;
  pages.push_back(character_page(database));
  std::vector<Column> stats;
  // Hidden stats drop out before paging, so they leave no gaps and only the last page can be
  // short.
  for (const StatPrefab& stat : database.stats)
    if (stat.position != "hidden") stats.push_back(stat_column(stat));
  add_pages(pages, "Vital Statistics", std::move(stats), STATS_PER_PAGE);
  pages.push_back(equipment_page());
  std::vector<Column> weapons;
  for (const WeaponType* wtype : database.weapons.get_visible_weapon_types())
    if (wtype->nid != "Default") weapons.push_back(weapon_column(database, *wtype));
  add_pages(pages, "Weapon Level", std::move(weapons), WEAPON_TYPES_PER_PAGE);
  return pages;
}

}  // namespace qv
