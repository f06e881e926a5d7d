/*
 * Draws the rows of the records book from the nids and figures each row was built with. Names are
 * looked up in the database at every draw, so a row stores no name, and the database it holds by
 * reference must outlive it. The two kinds of rows with kills, damage and healing share one
 * helper, which keeps their columns aligned, while the chapter row fits its two names to fixed
 * widths.
 */
#include "engine/menus/options/record_rows.h"

#include "data/database/database.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/option_name_layout.h"

namespace qv::menu_options {

namespace {

// Right edges of the figure columns, counted from the row's x; figures grow leftwards from them.
constexpr int KILLS_X = 114;
constexpr int DAMAGE_X = 164;
constexpr int HEALING_X = 210;
// A level record's name and its MVP's, in pixels of ink.
constexpr int LEVEL_ROOM = 96;
// The MVP's name ends at x + 196, so 72 pixels let it start no further left than x + 124, just
// past the turns that end at x + 120.
constexpr int MVP_ROOM = 72;

void draw_figures(Surface& surf, int x, int y, const RecordFigures& f) {
  const std::pair<int, int> columns[] = {{KILLS_X, f.kills}, {DAMAGE_X, f.damage}, {HEALING_X, f.healing}};
  for (const auto& [column, figure] : columns)
    render_text(surf, {"text"}, {std::to_string(figure)}, {"blue"}, {x + column, y}, HAlignment::RIGHT);
}

// Has static lifetime because the lookups below return references to it; a local string would
// dangle.
const std::string kUnknownName = "???";

// The names as the rows show them, read in place (rows draw every frame);
// a unit without a name is shown by `unit_nid` itself.
const std::string& shown_level_name(const Database& database, const std::string& level_nid) {
  const auto* level = database.levels.get(level_nid);
  return level ? level->name : kUnknownName;
}

const std::string& shown_unit_name(const Database& database, const std::string& unit_nid) {
  const auto* unit = database.units.get(unit_nid);
  if (!unit) return kUnknownName;
  return unit->name ? *unit->name : unit_nid;
}

}  // namespace

std::string level_name(const Database& database, const std::string& level_nid) {
  return shown_level_name(database, level_nid);
}

std::string unit_name(const Database& database, const std::string& unit_nid) {
  return shown_unit_name(database, unit_nid);
}

// The base is initialised first and copies `level`; only then is it moved into the member. Moving
// it in the base call would leave level_nid empty.
RecordOption::RecordOption(const Database& database, int index, std::string level, int turn_count, std::string mvp)
    : BasicOption(index, level),
      level_nid(std::move(level)),
      turns(turn_count),
      mvp_nid(std::move(mvp)),
      database_(database) {}

void RecordOption::draw(Surface& surf, int x, int y) {
  // A name too long even for the narrow face is cut short before the
  // figures that follow it.
  const std::string& level = shown_level_name(database_, level_nid);
  const std::string level_font = font_for(level, LEVEL_ROOM);
  render_text(surf, {level_font}, {menus::fit_name(level, level_font, LEVEL_ROOM)}, {""}, {x + 4, y});
  render_text(surf, {"text"}, {std::to_string(turns)}, {"blue"}, {x + 120, y}, HAlignment::RIGHT);
  const std::string& mvp = shown_unit_name(database_, mvp_nid);
  const std::string mvp_font = font_for(mvp, MVP_ROOM);
  render_text(surf, {mvp_font}, {menus::fit_name(mvp, mvp_font, MVP_ROOM)}, {""}, {x + 196, y}, HAlignment::RIGHT);
}

UnitRecordOption::UnitRecordOption(const Database& database, int index, std::string level, RecordFigures record_figures)
    : BasicOption(index, level), level_nid(std::move(level)), figures(record_figures), database_(database) {}

void UnitRecordOption::draw(Surface& surf, int x, int y) {
  render_text(surf, {"text"}, {shown_level_name(database_, level_nid)}, {""}, {x + 4, y});
  draw_figures(surf, x, y, figures);
}

LevelRecordOption::LevelRecordOption(const Database& database, int index, std::string unit, RecordFigures record_figures)
    : BasicOption(index, unit), unit_nid(std::move(unit)), figures(record_figures), database_(database) {}

void LevelRecordOption::draw(Surface& surf, int x, int y) {
  // The place is the row's index plus one, so the caller must index the rows in ranking order.
  render_text(surf, {"text"}, {std::to_string(idx + 1)}, {"yellow"}, {x + 4, y});
  render_text(surf, {"text"}, {shown_unit_name(database_, unit_nid)}, {""}, {x + 34, y});
  draw_figures(surf, x, y, figures);
}

}  // namespace qv::menu_options
