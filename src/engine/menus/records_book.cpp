/*
 * Builds the pages of the records book: a banner over a list of chapters or units with their
 * figures from the game's recordkeeper. A page is filled when it is constructed: build calls
 * create_options, which takes the rows from get_options and pads them, and then make_banner. The
 * derived pages supply their own rows and, where needed, their own banner, and share the drawing.
 * Drawing does not gather the figures again, so a page shows the records as they stood at its
 * construction.
 */
#include "engine/menus/records_book.h"

#include <algorithm>
#include <numeric>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/bmp_font.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"

namespace qv::menus {

namespace {

constexpr int PAGE_TOP = 28;
constexpr int HEADER_BAND = 16;
constexpr int BANNER_H = 24;
// Rows of "purple_background" above and below its painted band.
constexpr int BANNER_BAND_TOP = 3;
constexpr engine::Point HEADER_AT{12, 32};

using menu_options::RecordFigures;
using Rows = std::vector<std::unique_ptr<menu_options::MenuRow>>;

// The units in order of their score, highest first; equal scores keep
// their order.
template <typename Score>
void best_first(std::vector<std::shared_ptr<UnitObject>>& units, Score score) {
  // The score is worked out again at each comparison, so it must not change while the sort runs.
  std::stable_sort(units.begin(), units.end(),
                   [&](const auto& a, const auto& b) { return score(a->nid) > score(b->nid); });
}

// translate() read in place: the page header is drawn every frame.
std::string_view translated(const Database& database, std::string_view key) {
  // The view points into the database entry or into `key`, so it must not outlive either. A key
  // with no translation stands for itself.
  const Translation* entry = database.translations.get(key);
  return entry ? std::string_view(entry->text) : key;
}

}  // namespace

// Leaves rows and banner unmade, because a virtual call made while a base is being constructed
// does not reach the derived class. Each page's own constructor therefore calls build once its
// fields are set.
RecordsDisplay::RecordsDisplay(GameState& game, Page page)
    : Choice(game, nullptr, MenuPlacement::at(std::nullopt, PAGE_TOP), "menu_bg_base", NoRows{}),
      page_(std::move(page)) {
  gem = Gem::NONE;
  shimmer = 2;
  limit = VISIBLE_ROWS;
  y_offset = HEADER_BAND;
}

RecordsDisplay::RecordsDisplay(GameState& game) : RecordsDisplay(game, Page{"record_header"}) { build(); }

void RecordsDisplay::build() {
  create_options({});
  top_banner = make_banner();
}

void RecordsDisplay::create_options(const MenuValues&, const std::vector<std::string>*) {
  // The arguments are unused. The rows must be in place before the loop, which counts them: with
  // two real rows the padding starts at index 2.
  options = get_options();
  for (int i = num_options(); i < VISIBLE_ROWS; ++i) {
    auto empty = std::make_unique<menu_options::EmptyOption>(i);
    empty->_width = ROW_WIDTH;
    options.push_back(std::move(empty));
  }
}

std::vector<std::string> RecordsDisplay::recorded_levels() const {
  if (!game_.records) return {};
  std::vector<std::string> levels = game_.records->get_levels();
  // Leaves out the last level listed, so three levels give two; the chapter list, the turn total
  // and a unit's page all go through here. The test is needed because pop_back on an empty vector
  // is undefined.
  if (!levels.empty()) levels.pop_back();
  return levels;
}

std::vector<std::shared_ptr<UnitObject>> RecordsDisplay::player_units() const {
  std::vector<std::shared_ptr<UnitObject>> units;
  for (const auto& unit : game_.units())
    if (unit->persistent && unit->team == "player") units.push_back(unit);
  return units;
}

RecordFigures RecordsDisplay::figures(const std::string& unit_nid, const std::optional<std::string>& level) const {
  if (!game_.records) return {};
  const Recordkeeper& records = *game_.records;
  // Filled in by position, so the order must match the fields of RecordFigures.
  return {records.get_kills(unit_nid, level), records.get_damage(unit_nid, level), records.get_heal(unit_nid, level)};
}

Rows RecordsDisplay::get_options() const {
  Rows rows;
  if (!game_.records) return rows;
  const std::vector<std::string> levels = recorded_levels();
  // Asked with the same list that the loop walks, so turns[i] belongs to levels[i].
  const std::vector<int> turns = game_.records->get_turncounts(levels);
  for (std::size_t i = 0; i < levels.size(); ++i)
    rows.push_back(std::make_unique<menu_options::RecordOption>(game_.services().database(), 
        static_cast<int>(i), levels[i], turns[i], game_.records->get_mvp(levels[i]).value_or("")));
  return rows;
}

Surface RecordsDisplay::totals_banner() const {
  Surface banner =
      image_mods::make_translucent(create_base_surf(get_menu_width(), BANNER_H, "menu_bg_white"), 0.25);
  int total = 0;
  std::optional<std::string> mvp;
  if (game_.records) {
    const std::vector<int> turns = game_.records->get_turncounts(recorded_levels());
    total = std::accumulate(turns.begin(), turns.end(), 0);
    mvp = game_.records->get_mvp();
  }
  const Database& database = game_.services().database();
  // An MVP that the database does not know shows "--", as does having none.
  const std::string mvp_name = mvp && database.units.get(*mvp) ? menu_options::unit_name(database, *mvp) : "--";
  render_text(banner, {"text"}, {translate("Total Turns")}, {"yellow"}, {4, 4});
  render_text(banner, {"text"}, {std::to_string(total)}, {"blue"}, {92, 4}, HAlignment::RIGHT);
  render_text(banner, {"text"}, {translate("Overall MVP")}, {"yellow"}, {100, 4});
  render_text(banner, {"text"}, {mvp_name}, {""}, {216, 4}, HAlignment::RIGHT);
  return banner;
}

Surface RecordsDisplay::name_banner(const std::string& name) const {
  const Surface source = game_.services().sprites().get("purple_background", "");
  // Copied because the name is drawn onto it, and the sprite dictionary's own picture must stay
  // without one.
  Surface banner = source ? engine::copy_surface(source) : engine::create_surface({ROW_WIDTH, BANNER_H}, true);
  // The name is centred on the banner's painted band (between its light
  // top line and its dark bottom line), whatever the height of the font's
  // cells: a fixed offset put a tall cell's letters across the dark line.
  const engine::Rect band{0, BANNER_BAND_TOP, banner.get_width(), banner.get_height() - 2 * BANNER_BAND_TOP};
  const BmpFont* font = fonts().resolve("chapter");
  // With no font found the cell counts as the band's height, which puts the text at the band's
  // top.
  const int cell = font ? font->height() : band.h;
  const TextBoxScope box("records banner", banner, band);
  // For a banner 24 high the band is rows 3 to 20. A cell 16 high starts at 4, and one 22 high at
  // 1, sticking out equally at both ends.
  render_text(banner, {"chapter"}, {name}, {"grey"}, {banner.get_width() / 2, band.y + (band.h - cell) / 2},
              HAlignment::CENTER);
  return banner;
}

Surface RecordsDisplay::make_banner() const { return totals_banner(); }

Surface& RecordsDisplay::draw(Surface& surf, engine::Point offset) {
  engine::blit(surf, top_banner, {offset.x + 120 - top_banner.get_width() / 2, offset.y + 4});
  vert_draw(surf, offset);
  // Drawn last, so that nothing vert_draw paints can cover it.
  render_text(surf, {"text"}, {translated(game_.services().database(), page_.header_key)}, {"yellow"},
              {offset.x + HEADER_AT.x, offset.y + HEADER_AT.y});
  return surf;
}

ChapterStats::ChapterStats(GameState& game, std::string level)
    : RecordsDisplay(game, Page{"unit_record_header"}), level_nid(std::move(level)) {
  // Comes after `level_nid` is set, since both the rows and the banner read it.
  build();
}

Rows ChapterStats::get_options() const {
  Rows rows;
  std::vector<std::shared_ptr<UnitObject>> units = player_units();
  if (game_.records)
    best_first(units, [&](const std::string& nid) { return game_.records->determine_score(nid, level_nid); });
  for (const auto& unit : units) {
    // Units with no kills, damage or healing are dropped, and the index counts rows, not units: if
    // the second of three did nothing, the others get 0 and 1.
    const RecordFigures f = figures(unit->nid, level_nid);
    if (f.kills > 0 || f.damage > 0 || f.healing > 0)
      rows.push_back(std::make_unique<menu_options::LevelRecordOption>(game_.services().database(), static_cast<int>(rows.size()),
                                                                        unit->nid, f));
  }
  if (rows.empty()) {
    // Nobody scored: the party's first unit with nothing, when there is one.
    const auto party = game_.get_units_in_party();
    if (!party.empty())
      rows.push_back(
          std::make_unique<menu_options::LevelRecordOption>(game_.services().database(), 0, party.front()->nid, RecordFigures{}));
  }
  return rows;
}

Surface ChapterStats::make_banner() const {
  return name_banner(menu_options::level_name(game_.services().database(), level_nid));
}

MVPDisplay::MVPDisplay(GameState& game) : RecordsDisplay(game, Page{"unit_record_header"}) { build(); }

// Gives the order of the page's rows, so entry i is the unit of row i. Without records the units
// keep the game's order.
std::vector<std::string> MVPDisplay::ranked_units() const {
  std::vector<std::shared_ptr<UnitObject>> units = player_units();
  if (game_.records) best_first(units, [&](const std::string& nid) { return game_.records->determine_score(nid); });
  std::vector<std::string> nids;
  nids.reserve(units.size());
  for (const auto& unit : units) nids.push_back(unit->nid);
  return nids;
}

Rows MVPDisplay::get_options() const {
  Rows rows;
  // Unlike on the chapter page, units with nothing to show are kept.
  for (const std::string& nid : ranked_units())
    rows.push_back(std::make_unique<menu_options::LevelRecordOption>(game_.services().database(), static_cast<int>(rows.size()), nid,
                                                                      figures(nid, std::nullopt)));
  return rows;
}

UnitStats::UnitStats(GameState& game, std::string unit)
    : RecordsDisplay(game, Page{"mvp_record_header"}), unit_nid(std::move(unit)) {
  build();
}

Rows UnitStats::get_options() const {
  Rows rows;
  // Each recorded level gets a row, also where the unit did nothing.
  for (const std::string& level : recorded_levels())
    rows.push_back(std::make_unique<menu_options::UnitRecordOption>(game_.services().database(), static_cast<int>(rows.size()), level,
                                                                     figures(unit_nid, level)));
  return rows;
}

Surface UnitStats::make_banner() const {
  return name_banner(menu_options::unit_name(game_.services().database(), unit_nid));
}

}  // namespace qv::menus
