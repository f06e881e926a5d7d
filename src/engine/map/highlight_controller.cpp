/*
 * Keeps a set of tiles for each highlight kind and paints them as animated squares. Tiles go in
 * through add_highlights, which by default first takes them out of every kind, so the order of the
 * calls decides which colour a tile ends up with. handle_hover fills the kinds for the unit under
 * the cursor and remembers it by nid; remove_highlights forgets that nid along with the tiles.
 * update advances one shared animation index, and draw reads it for the formation tiles, the
 * level's regions and the kinds alike.
 */
#include "engine/map/highlight_controller.h"

#include <algorithm>
#include <memory>

#include "data/database/database.h"
#include "engine/board/auras.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/target_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/zero_move.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

// A row's place must equal its enum value, because index() turns a kind straight into a slot of
// arrays sized by HIGHLIGHT_KINDS. A new kind needs both an enumerator and a row at the same
// place, and that place also sets when it is drawn.
constexpr bool table_follows_enum() {
  for (std::size_t i = 0; i < HIGHLIGHT_KINDS.size(); ++i)
    if (static_cast<std::size_t>(HIGHLIGHT_KINDS[i].kind) != i) return false;
  return true;
}
static_assert(table_follows_enum(), "HIGHLIGHT_KINDS lists the kinds in enum order");

constexpr int HIGHLIGHT_TILE = 16;

// The colours a region may name and their images; anything else has none.
struct RegionColour {
  std::string_view colour;
  std::string_view image;
};
constexpr RegionColour REGION_COLOURS[] = {
    {"red", "highlight_red"},
    {"lightred", "highlight_lightred"},
    {"yellow", "highlight_yellow"},
    {"lightyellow", "highlight_lightyellow"},
    {"green", "highlight_green"},
    {"lightgreen", "highlight_lightgreen"},
    {"blue", "highlight_blue"},
    {"lightblue", "highlight_lightblue"},
    {"lightpurple", "highlight_lightpurple"},
};

// The image a region draws, or an empty view when it draws nothing.
std::string_view region_image(const Region& region) {
  const RegionType type = region.region_type;
  const bool may_highlight = type == RegionType::NORMAL || type == RegionType::STATUS ||
                             type == RegionType::TERRAIN || type == RegionType::EVENT;
  // Regions of other types draw nothing, even when they name a colour.
  if (!may_highlight) return {};
  const std::string_view highlight = region.highlight ? std::string_view(*region.highlight) : std::string_view();
  // "none" is the editor's explicit choice of no highlight.
  if (highlight == "none") return {};
  // A named colour is final: "lightred" gives its image, while a name missing from the table gives
  // nothing and does not fall back to the yellow below.
  if (!highlight.empty()) {
    for (const RegionColour& entry : REGION_COLOURS)
      if (entry.colour == highlight) return entry.image;
    return {};
  }
  // Reached only with the highlight unset or empty. An unset sub_nid equals neither name, so such
  // an event region stays plain.
  if (type == RegionType::EVENT && (region.sub_nid == "Escape" || region.sub_nid == "Arrive"))
    return "highlight_yellow";
  return {};
}

}  // namespace

// The cut-offs have no default in the class, so they must be filled before draw first reads them.
HighlightController::HighlightController(GameState& game) : game_(game) { transitions_.fill(starting_cutoff); }

void HighlightController::add_highlight(Point position, HighlightKind name, bool allow_overlap) {
  add_highlights(Tiles{position}, name, allow_overlap);
}

void HighlightController::add_highlights(const Tiles& positions, HighlightKind name, bool allow_overlap) {
  // The erase reaches the target kind too, but the insert below puts its tiles back.
  if (!allow_overlap)
    for (Tiles& tiles : highlights_)
      for (const Point& pos : positions) tiles.erase(pos);
  highlights_[index(name)].insert(positions.begin(), positions.end());
  // The kind has one cut-off for all its tiles, so those it already held grow in again as well.
  transitions_[index(name)] = starting_cutoff;
}

void HighlightController::remove_highlights(std::optional<HighlightKind> name) {
  if (name) {
    highlights_[index(*name)].clear();
    transitions_[index(*name)] = starting_cutoff;
  } else {
    for (Tiles& tiles : highlights_) tiles.clear();
    transitions_.fill(starting_cutoff);
  }
  // With the hover forgotten, the next handle_hover treats a unit still under the cursor as new
  // and shows its ranges again.
  current_hover_.reset();
}

// Leaves the remembered hover alone, so handle_hover does not bring the auras back while the
// cursor stays on the same unit.
void HighlightController::remove_aura_highlights() { highlights_[index(HighlightKind::aura)].clear(); }

// Light tiles of possible_move do not count, so a hover preview is not taken for the range of a
// commanded unit.
bool HighlightController::check_in_move(Point position) const {
  return highlights(HighlightKind::move).contains(position);
}

bool HighlightController::check_in_xcom_move(Point position) const {
  return highlights(HighlightKind::xcom_move).contains(position);
}

void HighlightController::display_moves(const Tiles& valid_moves, bool light) {
  add_highlights(valid_moves, light ? HighlightKind::possible_move : HighlightKind::move);
}

// Overlap is allowed, so an extra-movement tile keeps any weapon or spell colour it already has.
void HighlightController::display_xcom_moves(const Tiles& valid_xcom_moves, bool light) {
  add_highlights(valid_xcom_moves, light ? HighlightKind::possible_xcom_move : HighlightKind::xcom_move, true);
}

void HighlightController::display_possible_attacks(const Tiles& valid_attacks, bool light) {
  add_highlights(valid_attacks, light ? HighlightKind::splash : HighlightKind::attack);
}

void HighlightController::display_possible_spell_attacks(const Tiles& valid_attacks, bool light) {
  add_highlights(valid_attacks, light ? HighlightKind::spell_splash : HighlightKind::spell);
}

std::pair<HighlightController::Tiles, HighlightController::Tiles> HighlightController::display_highlights(
    UnitObject& unit, bool light) {
  Tiles moves;
  Tiles xcom_moves;
  if (game_.path_system) {
    moves = game_.path_system->get_valid_moves(unit);
    for (const Point& pos : game_.path_system->get_valid_xcom_moves(unit))
      if (!moves.contains(pos)) xcom_moves.insert(pos);
  }
  // Must come before the target queries, which work out the reach from `moves`: such a unit shows
  // only what it can hit from its own tile.
  if (unit.team != "player" && shows_zero_move(game_, unit)) {
    moves.clear();
    if (unit.position) moves.insert(*unit.position);
  }
  if (game_.target_system) {
    // Each call takes its tiles away from the earlier ones. A tile in all three sets ends up as
    // movement, and one in both attack sets as weapon reach.
    display_possible_spell_attacks(game_.target_system->get_all_attackable_positions_spells(unit, moves), light);
    display_possible_attacks(game_.target_system->get_all_attackable_positions_weapons(unit, moves), light);
  }
  display_moves(moves, light);
  display_xcom_moves(xcom_moves, light);
  return {moves, xcom_moves};
}

void HighlightController::display_aura_highlights(UnitObject& unit) {
  if (!game_.board) return;
  const bool aura_los = db().constants.is_on("aura_los");
  for (const AuraInfo& info : auras::get_all_aura_info(unit)) {
    std::shared_ptr<SkillObject> skill;
    for (const auto& held : unit.skills())
      if (held->nid == info.parent_skill) skill = held;
    // The area belongs to the subskill, while "hide_aura" is looked up on the parent skill that
    // the unit holds.
    if (!skill || !skill->subskill || skill->component("hide_aura")) continue;
    const std::set<Point> area = game_.board->get_aura_positions(*skill->subskill);
    Tiles shown;
    // Under "aura_los" only area tiles in the unit's line of sight are lit, with the info's aura
    // range standing in when the skill has no shape range. A unit without a position shows the
    // whole area.
    if (aura_los && unit.position) {
      const int range = skill_system::get_max_shape_range(*skill).value_or(info.aura_range);
      const std::vector<Point> lit =
          line_of_sight({*unit.position}, std::vector<Point>(area.begin(), area.end()), range);
      shown.insert(lit.begin(), lit.end());
    } else {
      shown = area;
    }
    add_highlights(shown, HighlightKind::aura, true);
  }
}

void HighlightController::handle_hover() {
  UnitObject* hovered = game_.cursor ? game_.cursor->get_hover() : nullptr;
  const std::optional<NID> nid = hovered ? std::optional<NID>(hovered->nid) : std::nullopt;
  // Moving from unit A to B clears A here, which also resets current_hover_, so the next test
  // draws B. Moving from A to an empty tile only clears; staying on A does neither.
  if (current_hover_ && nid != current_hover_) remove_highlights();
  if (hovered && nid != current_hover_) {
    display_highlights(*hovered, true);
    display_aura_highlights(*hovered);
  }
  current_hover_ = nid;
}

// Appends without looking for duplicates, so a tile given twice is drawn twice. These tiles lie
// outside the kinds, and remove_highlights does not touch them.
void HighlightController::show_formation(const std::vector<Point>& positions) {
  formation_highlights_.insert(formation_highlights_.end(), positions.begin(), positions.end());
}

void HighlightController::hide_formation() { formation_highlights_.clear(); }

// Runs from 0 to 63 and wraps; draw divides by 4, so each of the 16 frames lasts four updates.
void HighlightController::update() { update_idx_ = (update_idx_ + 1) % ANIMATION_STEPS; }

void HighlightController::draw_frame(Surface& surf, Point cull, std::string_view image,
                                     const std::vector<Point>& tiles, int frame) {
  const Surface strip = sprites().get(image, "");
  if (strip.empty()) return;
  const engine::Rect cell{frame * HIGHLIGHT_TILE, 0, HIGHLIGHT_TILE, HIGHLIGHT_TILE};
  // Map tiles become view pixels by subtracting the cull: tile (5, 3) with cull (16, 0) lands at
  // (64, 48).
  for (const Point& pos : tiles) engine::blit(surf, strip, {pos.x * HIGHLIGHT_TILE - cull.x, pos.y * HIGHLIGHT_TILE - cull.y}, cell);
}

// Walks each region's rectangle in place: regions are read afresh every
// frame (they move and come and go through actions), and nothing is
// allocated for them.
void HighlightController::draw_regions(Surface& surf, Point cull, int frame) {
  const LevelObject* level = game_.level();
  if (!level) return;
  const engine::Rect cell{frame * HIGHLIGHT_TILE, 0, HIGHLIGHT_TILE, HIGHLIGHT_TILE};
  for (const auto& region : level->regions) {
    if (!region->position) continue;
    const std::string_view image = region_image(*region);
    if (image.empty()) continue;
    const Surface strip = sprites().get(image, "");
    if (strip.empty()) continue;
    const Point origin = *region->position;
    // A region at (3, 4) of size 2 x 1 covers (3, 4) and (4, 4); a zero size covers nothing.
    for (int x = origin.x; x < origin.x + region->size.x; ++x)
      for (int y = origin.y; y < origin.y + region->size.y; ++y)
        engine::blit(surf, strip, {x * HIGHLIGHT_TILE - cull.x, y * HIGHLIGHT_TILE - cull.y}, cell);
  }
}

void HighlightController::draw(Surface& surf, Point cull) {
  const int frame = update_idx_ / 4;
  // Formation tiles and regions go first, so the unit ranges lie over them.
  draw_frame(surf, cull, "highlight_blue", formation_highlights_, frame);
  draw_regions(surf, cull, frame);
  for (const HighlightKindInfo& info : HIGHLIGHT_KINDS) {
    const Tiles& tiles = highlights_[index(info.kind)];
    if (tiles.empty()) continue;
    int& cut = transitions_[index(info.kind)];
    // Lowered before use, so a fresh 7 draws as 6. An empty kind is skipped above and keeps its
    // cut-off until it has tiles.
    cut = std::max(0, cut - 1);
    const Surface strip = sprites().get(info.image, "");
    if (strip.empty()) continue;
    // With cut 6 on frame 2 the source is the 10 x 10 square at (38, 6), the frame's lower right
    // corner, drawn from the tile's upper left.
    const engine::Rect part{frame * HIGHLIGHT_TILE + cut, cut, HIGHLIGHT_TILE - cut, HIGHLIGHT_TILE - cut};
    for (const Point& pos : tiles) engine::blit(surf, strip, {pos.x * HIGHLIGHT_TILE - cull.x, pos.y * HIGHLIGHT_TILE - cull.y}, part);
  }
}

}  // namespace qv
