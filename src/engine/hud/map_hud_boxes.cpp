// The pictures of the HUD: unit box, terrain box, objective box,
// initiative bar and indicator cursor.

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "data/database/component.h"
#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/text/text_render.h"
#include "engine/hud/hud_text.h"
#include "engine/hud/map_hud.h"
#include "engine/map/level_view.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/initiative_tracker.h"
#include "utilities/logging.h"

namespace qv::hud {

namespace {

constexpr double BOX_TRANSPARENCY = 0.1;
constexpr double BAND_TRANSPARENCY = 0.75;
// The cursor sheet is cut into cells of 32 x 32 pixels; pixel row 32 is the top of its second row
// of cells.
constexpr int CURSOR_CELL = 32;
constexpr int CURSOR_RED_ROW = 32;

// The pieces of an objective text: split at every comma, "{comma}" then
// written as a comma in each piece.
std::vector<std::string> objective_pieces(const std::string& text) {
  // Splitting comes before the replacement, so an escaped comma never splits: "Seize,Hold{comma}
  // then go" gives "Seize" and "Hold, then go". An empty text still gives one empty piece, and a
  // trailing comma adds an empty last one.
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // The search resumes one character on, just past the comma that was put in.
    for (auto at = piece.find("{comma}"); at != std::string::npos; at = piece.find("{comma}", at + 1))
      piece.replace(at, 7, ",");
    pieces.push_back(std::move(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fix_tags(pieces);
}



}  // namespace

std::string MapHud::unit_name(const UnitObject& unit) const {
  if (unit.name) return *unit.name;
  const Klass* klass = unit.klass ? game_.services().database().classes.get(*unit.klass) : nullptr;
  // An unnamed level 3 unit of a class called Archer reads "Archer 3"; when the class is not
  // found, only the space and the level remain.
  return (klass ? klass->name : std::string()) + " " + std::to_string(unit.level);
}

Surface MapHud::unit_info_background() const {
  const Value suffix = game_.game_vars.get("_ui_suffix");
  const std::string name = "unit_info_bg" + (suffix.is_string() ? suffix.as_string() : std::string());
  const Surface image = game_.services().sprites().get(name);
  // The result is painted on by create_unit_info(), hence a copy of the sprite. When the sprite is
  // missing, a blank of 112 x 40 keeps the drawing steps supplied with a target.
  return image ? engine::copy_surface(image) : engine::create_surface({112, 40}, true);
}

void MapHud::draw_unit_face(Surface& surf, const UnitObject& unit, Point topleft) const {
  // A portrait wins over the faction. A unit with neither, or with a faction the database lacks,
  // gets no face and the rest of the box is unaffected.
  if (unit.portrait_nid) {
    draw_chibi(surf, *unit.portrait_nid, topleft);
  } else if (unit.faction) {
    if (const Faction* faction = game_.services().database().factions.get(*unit.faction)) draw_faction(surf, *faction, topleft);
  }
}

void MapHud::draw_health_bar(Surface& surf, const UnitObject& unit, Point bg, Point fill) const {
  engine::blit(surf, game_.services().sprites().get("health_bar2_bg"), bg);
  const int maximum = unit.get_max_hp();
  // A maximum of zero counts as an empty bar, which avoids the division, and HP above the maximum
  // is held to a full one.
  const double ratio = maximum > 0 ? std::clamp(static_cast<double>(unit.get_hp()) / maximum, 0.0, 1.0) : 0.0;
  if (ratio <= 0.0) return;
  const Surface bar = game_.services().sprites().get("health_bar2");
  // The width is cut down to whole pixels: 7 of 20 HP on a bar 50 pixels wide gives 17.5, so 17
  // are shown.
  const int width = static_cast<int>(ratio * bar.get_width());
  engine::blit(surf, bar, fill, engine::Rect{0, 0, width, 2});
}

Surface MapHud::create_unit_info(const UnitObject& unit) {
  Surface surf = unit_info_background();
  draw_unit_face(surf, unit, {7, 8});
  const std::string name = unit_name(unit);
  // The name is centred on x 68, so one 40 pixels wide starts at 48.
  write(surf, "info-grey", name, {68 - text_width("info-grey", name) / 2, 8});
  engine::blit(surf, game_.services().sprites().get("unit_info_hp"), {40, 24});
  engine::blit(surf, game_.services().sprites().get("unit_info_slash"), {72, 25});
  // Both figures are aligned on their right ends, so further digits grow to the left and the last
  // digit stays in place.
  write(surf, "info-grey", std::to_string(unit.get_hp()), {72, 20}, HAlignment::RIGHT);
  write(surf, "info-grey", std::to_string(unit.get_max_hp()), {96, 20}, HAlignment::RIGHT);
  draw_health_bar(surf, unit, {42, 34}, {43, 35});
  if (const auto& weapon = unit.get_weapon()) engine::blit(surf, get_cached_icon(icon_ref(*weapon)), {98, 16});
  return surf;
}

Surface MapHud::create_tile_info(Point pos) {
  const TileMapObject* tilemap = game_.tilemap();
  if (!tilemap) return Surface();
  const std::string terrain_nid = game_.get_terrain_nid(*tilemap, pos);
  const Terrain* terrain = game_.services().database().terrain.get(terrain_nid);
  if (!terrain) {
    // insert() reports true only for a terrain not seen before, which limits the warning to one
    // per terrain during the life of this HUD.
    if (missing_terrains_.insert(terrain_nid).second)
      QV_WARNING("No terrain {} in the database: the terrain box is not shown", terrain_nid);
    return Surface();
  }
  UnitObject* tile_unit = game_.board ? game_.board->get_unit(pos) : nullptr;
  Surface surf;
  // The lower edge of the name's cell: 22 on the destructible picture, 14 on the plain one, which
  // needs room for two rows of figures beneath.
  int name_bottom = 22;
  if (tile_unit && tile_unit->has_tag("Tile")) {
    // The background is made translucent before anything is written, so that icon and figures stay
    // opaque; the plain box below does the same.
    surf = image_mods::make_translucent(game_.services().sprites().get("tile_info_destructible_opaque"), BOX_TRANSPARENCY);
    const Surface icon = game_.services().sprites().get("icon_attackable_terrain");
    engine::blit(surf, icon, {7, surf.get_height() - 7 - icon.get_height()});
    write(surf, "small", std::to_string(tile_unit->get_hp()), {surf.get_width() - 9, 24}, HAlignment::RIGHT);
  } else {
    surf = image_mods::make_translucent(game_.services().sprites().get("tile_info_quick_opaque"), BOX_TRANSPARENCY);
    int defense = 0;
    int avoid = 0;
    if (terrain->status) {
      // A status that is not found is logged and both figures stay 0, but the box is still shown.
      if (const SkillPrefab* status = game_.services().database().skills.get(*terrain->status)) {
        // Amounts add up over the components: two that define "tile_def" with 2 and 1 show 3. A
        // value that is no number counts as 0, and fractions are cut off. A component defining
        // both names adds to both sums.
        for (const SkillComponent& component : status->components) {
          const Value& value = component.value();
          const int amount = value.is_number() ? static_cast<int>(value.as_number()) : 0;
          if (component.defines("tile_def")) defense += amount;
          if (component.defines("tile_avoid")) avoid += amount;
        }
      } else {
        QV_ERROR("Could not find status {} for terrain {}", *terrain->status, terrain->nid);
      }
    }
    // Both rows and the name sit inside the frame of the 48 x 32 art: the
    // name's cell ends on row 14, the rows' digits on rows 15-21 and 23-29.
    const int right = surf.get_width() - BOX_FIGURE_INSET;
    write(surf, "small", std::to_string(defense), {right, 12}, HAlignment::RIGHT);
    write(surf, "small", std::to_string(avoid), {right, 20}, HAlignment::RIGHT);
    name_bottom = 14;
  }
  // The name may use the picture's width less the frame and one more pixel on each side.
  const FittedName name = fitted_name(terrain->name, surf.get_width() - 2 * (BOX_FRAME + 1), {"text", "small"});
  write(surf, name.font, name.text,
        {surf.get_width() / 2 - text_width(name.font, name.text) / 2, name_bottom - font_height(name.font)});
  return surf;
}

std::string MapHud::evaluated_objective(const std::string& text) {
  try {
    return text_evaluate(text);
  } catch (const std::exception& e) {
    // Built every frame: one line per distinct message per level, not one
    // a frame.
    if (objective_errors_.insert(e.what()).second)
      QV_ERROR("The objective text \"{}\" could not be evaluated: {}", text, e.what());
    // To update_objective_box() this is a text like any other, so the box is built once from it
    // and kept while the failure lasts.
    return "??";
  }
}

Surface MapHud::create_obj_info() {
  const LevelObject* level = game_.level();
  // Gives a fresh picture and leaves the kept one and its text alone; update_objective_box()
  // evaluates for itself because it needs the text to compare.
  return build_obj_info(evaluated_objective(level ? level->objective.simple : std::string()));
}

Surface MapHud::build_obj_info(const std::string& evaluated) {
  const std::vector<std::string> pieces = objective_pieces(evaluated);
  int widest = 0;
  for (const std::string& piece : pieces) widest = std::max(widest, text_width("text", piece));
  const int count = static_cast<int>(pieces.size());
  // Each piece takes a row of 16 pixels, with 8 more for the frame: two pieces make a frame 40
  // high, and 43 with the strip for the gem.
  Surface frame = create_base_surf(widest + 16, 16 * count + 8);
  const Surface shimmer = game_.services().sprites().get(count == 1 ? "menu_shimmer1" : "menu_shimmer2");
  // With more than two pieces the shimmer moves down a row for each further one, to stay beside
  // the last two: for three it starts at y 20.
  engine::blit(frame, shimmer, {frame.get_width() - 1 - shimmer.get_width(), 4 + 16 * std::max(count - 2, 0)});
  // Three extra rows above the frame let the gem stand out over its upper edge.
  Surface whole = engine::create_surface({frame.get_width(), frame.get_height() + 3}, true);
  engine::blit(whole, frame, {0, 3});
  const Surface gem = game_.services().sprites().get("combat_gem_blue");
  engine::blit(whole, gem, {frame.get_width() / 2 - gem.get_width() / 2, 0});
  // This must come after frame and gem are joined and before the text, which would otherwise fade
  // with them.
  whole = image_mods::make_translucent(whole, BOX_TRANSPARENCY);
  for (int i = 0; i < count; ++i)
    write(whole, "text", pieces[static_cast<std::size_t>(i)], {whole.get_width() / 2, 16 * i + 6},
          HAlignment::CENTER);
  return whole;
}

Surface MapHud::create_initiative_info() {
  Surface band = engine::create_surface({240, 40}, true);
  engine::blit(band, game_.services().sprites().get("bg_black"), {0, 0}, engine::Rect{0, 0, 240, 40});
  // Only the black backing fades; platforms and units are drawn afterwards and keep their full
  // strength.
  band = image_mods::make_translucent(band, BAND_TRANSPARENCY);
  const InitiativeTracker* tracker = game_.initiative.get();
  if (!tracker) return band;
  const int size = static_cast<int>(tracker->unit_line.size());
  // At most nine units before the current one are listed. At index 20 the line starts at 11 and
  // the current unit is in place 9, at x 180; at index 3 it starts at 0. Places from 12 on begin
  // at x 240, beyond the band.
  const int first = std::max(0, tracker->current_idx - 9);
  const int last = std::min(size, tracker->current_idx + 10);
  const auto current = tracker->get_current_unit();
  const Surface platform = game_.services().sprites().get("initiative_platform");
  for (int index = first; index < last; ++index) {
    const int place = index - first;
    const auto unit = game_.get_unit(tracker->unit_line[static_cast<std::size_t>(index)]);
    // The place comes from the index, so a unit that cannot be found leaves a gap and the others
    // do not move up.
    if (!unit) continue;
    const bool is_current = current && current->nid == unit->nid;
    // y grows downwards, so the current unit and its platform stand 10 pixels lower than the rest.
    const int lift = is_current ? 10 : 0;
    engine::blit(band, platform, {20 * place, 8 + lift});
    if (MapSprite* sprite = load_map_sprite(*unit, unit->team))
      engine::blit(band, sprite->create_image(is_current ? "active" : "passive"), {20 * place - 17, -19 + lift});
  }
  return band;
}

Surface MapHud::create_indicator_cursor() {
  LevelView* level = game_.level_view();
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  // The column comes from the level cursor's own counter, so the indicator is animated in step
  // with it: a count of 2 cuts at x 64. Without a cursor the first column is used.
  const int column = cursor ? cursor->cursor_counter.count() : 0;
  const Surface sheet = game_.services().sprites().get("cursor", "");
  return engine::subsurface(sheet, {column * CURSOR_CELL, CURSOR_RED_ROW, CURSOR_CELL, CURSOR_CELL});
}

}  // namespace qv::hud
