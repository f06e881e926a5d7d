/*
 * Runs the battle map's cursor: its input, its image, and the path steered for the commanded unit.
 * take_input halts held directions once at the edge of the movement range, and move records the
 * last tile inside that range and rebuilds the path and arrows from it. The range is read from the
 * game's highlights, so the movement kinds must be filled before a path can follow the cursor.
 * path_ runs from the end back to the unit, and the code that edits or reads it relies on that
 * order. draw_state decides which image is used and whether one is drawn.
 */
#include "engine/map/level_cursor.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/input_manager.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/conditions.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr int TILE = 16;
constexpr int CELL = 32;
// Sheet rows of "cursor".
constexpr int PASSIVE_ROW = 0;
// Rows are pixel offsets into the sheet, in multiples of CELL, not row numbers.
constexpr int RED_ROW = 32;
constexpr int ACTIVE_ROW = 64;
constexpr int GREEN_ROW = 96;

// The names must match those that get_directions returns and just_pressed takes. Map y grows
// downwards, so UP is -1.
constexpr std::array<std::pair<std::string_view, Point>, 4> DIRECTIONS{{
    {"LEFT", {-1, 0}},
    {"RIGHT", {1, 0}},
    {"UP", {0, -1}},
    {"DOWN", {0, 1}},
}};

// `lower` must already be in lower case. The sizes are compared first because std::equal reads as
// many characters from `lower` as `text` has.
bool lower_equals(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           // std::tolower is undefined for negative values, which a plain char may hold.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

LevelCursor::LevelCursor(GameState& game, Camera* camera)
    : BaseCursor(camera, game.board.get()),
      cursor_counter(GenericAnimCounter::from_frames_back_and_forth({20, 2, 8}, true, 16,
                                                                    [] { return engine::get_time(); })),
      game_(game) {
  // Done in the body because get_bounds reads game_, which is set after the base class is built.
  const Bounds b = get_bounds();
  position = {b.left, b.top};
}

void LevelCursor::show() {
  BaseCursor::show();
  draw_state = LevelCursorDrawState::Visible;
}

void LevelCursor::hide() {
  BaseCursor::hide();
  draw_state = LevelCursorDrawState::Hidden;
}

// Like the other special states, this stays until another show or hide call replaces it; show()
// goes back to the ordinary image.
void LevelCursor::combat_show() {
  BaseCursor::show();
  draw_state = LevelCursorDrawState::Combat;
}

void LevelCursor::set_turnwheel_sprite() {
  BaseCursor::show();
  draw_state = LevelCursorDrawState::Turnwheel;
}

void LevelCursor::formation_show() {
  BaseCursor::show();
  draw_state = LevelCursorDrawState::Formation;
}

void LevelCursor::set_speed_state(bool val) {
  // The flag shortens the key repeat through take_input, while the transition speed governs the
  // slide, so both are set together.
  speed_state = val;
  set_transition_speed(val ? 2 : 1);
}

UnitObject* LevelCursor::get_hover() const {
  const GameBoard* board = game_.board.get();
  if (!board) return nullptr;
  UnitObject* unit = board->get_unit(position);
  if (!unit) return nullptr;
  // The board and the unit must agree on where the unit stands. A mismatch is logged and thrown,
  // not passed off as an empty tile.
  if (!unit->position) {
    const std::string text =
        fmt::format("Somehow, the unit {} has no position even though the engine thinks they are at ({}, {})",
                    unit->nid, position.x, position.y);
    QV_ERROR("{}", text);
    throw std::logic_error(text);
  }
  // A unit on a tile out of vision is reported as none, so callers such as the hover highlights do
  // not give it away.
  if (unit->has_tag("Tile") || !board->in_vision(position)) return nullptr;
  return unit;
}

std::shared_ptr<RegionObject> LevelCursor::get_previewable_region() const {
  const LevelObject* level = game_.level();
  if (!level) return nullptr;
  for (const auto& region : level->regions) {
    // The first region in level order whose condition holds wins, and "Preview" matches as well as
    // "preview".
    if (region->region_type != RegionType::EVENT || !region->sub_nid || !lower_equals(*region->sub_nid, "preview") ||
        !region->contains(position))
      continue;
    ConditionArgs args;
    args.position = position;
    // The condition can refer to the region itself under the name `region`.
    args.local_args = Value::dict({{Value("region"), Value::make_object("RegionObject", Value(region->nid))}});
    try {
      if (conditions::evaluate(region->condition, args).truthy()) return region;
    } catch (const ScriptError&) {
      // A condition that fails to evaluate counts as false, and the search goes on with the next
      // region.
      QV_ERROR("Region condition {{{}}} could not be evaluated", region->condition);
    }
  }
  return nullptr;
}

Bounds LevelCursor::get_bounds() const {
  // The board is replaced when the level is set up, after the cursor is made.
  if (!bounds && game_.board) return game_.board->bounds();
  return BaseCursor::get_bounds();
}

void LevelCursor::set_pos(Point pos) {
  // Unlike move, this leaves the path, the arrows and the last valid tile as they were.
  BaseCursor::set_pos(pos);
  if (game_.ui_view) game_.ui_view->remove_unit_display();
}

bool LevelCursor::in_move_range(Point pos) const {
  // Extra-movement tiles count as range. Without highlights nothing does, and take_input then
  // never halts the cursor.
  const MapHighlights* highlight = game_.highlight;
  return highlight && (highlight->check_in_move(pos) || highlight->check_in_xcom_move(pos));
}

void LevelCursor::move(int dx, int dy, bool mouse, bool sound) {
  BaseCursor::move(dx, dy, mouse, sound);
  // Tested after the base move, on the new position. Outside the range the old tile is kept, so
  // the path goes on ending at the last tile the unit can reach.
  if (in_move_range(position)) last_valid_position_ = position;
  if (display_arrows_) {
    update_path();
    // The arrows need the path from the unit to the end, hence the reversed copy.
    construct_arrows(std::vector<Point>(path_.rbegin(), path_.rend()));
  }
  // A call with (0, 0) refreshes the path but leaves the unit display up.
  if ((dx != 0 || dy != 0) && game_.ui_view) game_.ui_view->remove_unit_display();
}

void LevelCursor::update_path() {
  if (!last_valid_position_ || !cur_unit_) {
    path_.clear();
    return;
  }
  const Point goal = *last_valid_position_;
  const MapHighlights* highlight = game_.highlight;
  const bool through_extra = std::any_of(path_.begin(), path_.end(), [&](Point p) {
    return highlight && highlight->check_in_xcom_move(p);
  });
  // A path that used extra movement is dropped once the goal is a plain movement tile, so that a
  // new one is searched for.
  const bool plain_after_extra = highlight && highlight->check_in_move(goal) && through_extra;
  if (!path_.empty() && !plain_after_extra) {
    const auto found = std::find(path_.begin(), path_.end(), goal);
    if (found != path_.end()) {
      // Retracing shortens the path.
      path_.erase(path_.begin(), found);
      return;
    }
    const Point end = path_.front();
    // Only a goal one orthogonal step from the end can extend the path; a diagonal neighbour has
    // distance 2 and leads to a new search.
    const bool beside = std::abs(goal.x - end.x) + std::abs(goal.y - end.y) == 1 && game_.board &&
                        game_.board->check_bounds(goal);
    if (beside) {
      path_.insert(path_.begin(), goal);
      // This keeps the player's own route while the unit can walk it. If the check fails, the
      // added tile is discarded with the rest below.
      if (game_.path_system && game_.path_system->check_path(*cur_unit_, path_)) return;
    }
  }
  path_.clear();
  if (!game_.path_system) return;
  int limit = cur_unit_->movement_left();
  // With 5 movement left and 2 extra the search may spend 7, but only 5 once the unit has traded.
  if (!cur_unit_->has_traded()) limit += cur_unit_->get_xcom_movement();
  path_ = game_.path_system->get_path(*cur_unit_, goal, {.use_limit = limit});
}

void LevelCursor::autocursor(bool immediate) {
  std::shared_ptr<UnitObject> chosen;
  for (const std::shared_ptr<UnitObject>& unit : game_.get_all_units()) {
    if (unit->team != "player" || !unit->position) continue;
    if (unit->has_tag("Lord")) {
      chosen = unit;
      break;
    }
    // Remembers the first player unit on the map but keeps looking, since one tagged "Lord" may
    // come later.
    if (!chosen) chosen = unit;
  }
  if (!chosen) return;
  const Point pos = *chosen->position;
  set_pos(pos);
  if (camera_) {
    if (immediate)
      camera_->force_center(pos.x, pos.y);
    else
      camera_->set_center(pos.x, pos.y);
  }
}

void LevelCursor::take_input() {
  fluid.update();
  std::vector<std::string> directions = fluid.get_directions(speed_state, stopped_at_move_border);
  if (in_move_range(position)) {
    // Frames without a direction leave the flag alone, so the halt lasts until the next repeat.
    if (!directions.empty()) {
      const InputManager& input = get_input_manager();
      const bool fine = std::all_of(DIRECTIONS.begin(), DIRECTIONS.end(), [&](const auto& direction) {
        const auto& [name, step] = direction;
        const bool asked = std::find(directions.begin(), directions.end(), name) != directions.end();
        // Each direction is tested by itself, so RIGHT with UP checks the two side tiles, not the
        // diagonal one. A fresh press may leave the range at once; a held key may not.
        return !asked || input.just_pressed(name) || in_move_range({position.x + step.x, position.y + step.y});
      });
      if (fine) {
        stopped_at_move_border = false;
      } else if (stopped_at_move_border) {
        // Second repeat at the border: if the range ends at x = 7, the first held RIGHT is
        // swallowed there and this one goes on to x = 8.
        stopped_at_move_border = false;
      } else {
        // Halt on the last tile of the range; the next slow repeat leaves it.
        directions.clear();
        fluid.reset();
        stopped_at_move_border = true;
      }
    }
  } else {
    stopped_at_move_border = false;
  }
  handle_move(directions);
}

Surface LevelCursor::cut(int x, int y) {
  // Pieces are kept for the cursor's lifetime, keyed by their corner on the sheet. A missing sheet
  // is not remembered, so the next call asks again.
  for (const auto& [at, image] : cuts_)
    if (at == Point{x, y}) return image;
  const Surface sheet = sprites().get("cursor", "");
  if (sheet.empty()) return Surface();
  cuts_.emplace_back(Point{x, y}, engine::subsurface(sheet, {x, y, CELL, CELL}));
  return cuts_.back().second;
}

Surface LevelCursor::get_image() {
  const int column = cursor_counter.count() * CELL;
  switch (draw_state) {
    case LevelCursorDrawState::Formation:
      // Both formation images are fixed cells of the active row, chosen by whether the tile
      // belongs to a formation region.
      return game_.check_for_region(position, RegionType::FORMATION) ? cut(64, ACTIVE_ROW) : cut(96, ACTIVE_ROW);
    case LevelCursorDrawState::Combat:
      return cut(column, RED_ROW);
    case LevelCursorDrawState::Turnwheel:
      return cut(column, GREEN_ROW);
    default:
      break;
  }
  const UnitObject* hovered = get_hover();
  // A player unit that can still act takes precedence over an indicator region on the same tile,
  // and its image does not animate.
  if (hovered && hovered->team == "player" && !hovered->finished()) return cut(0, ACTIVE_ROW);
  if (const auto region = game_.check_for_region(position, RegionType::INDICATOR)) {
    const bool named_unit = region->sub_nid && game_.get_unit(*region->sub_nid);
    return cut(column, named_unit ? RED_ROW : PASSIVE_ROW);
  }
  return cut(column, PASSIVE_ROW);
}

void LevelCursor::draw(Surface& surf, Point cull) {
  if (draw_state == LevelCursorDrawState::Hidden) {
    // The offset is still updated while hidden, although nothing is drawn.
    update_offset();
    return;
  }
  BaseCursor::draw(surf, cull);
}

// --- Path arrows ---

void LevelCursor::place_arrows() {
  // Pieces already in arrows_ stay until the next move rebuilds them.
  path_.clear();
  display_arrows_ = true;
}

void LevelCursor::remove_arrows() {
  // path_ is left in place, so path() still returns the route after the arrows are gone.
  last_valid_position_.reset();
  display_arrows_ = false;
  arrows_.clear();
}

// The qv:: is needed because the member's own name hides the free function.
void LevelCursor::construct_arrows(const std::vector<Point>& path) { arrows_ = qv::construct_arrows(path, arrow_sheet_); }

std::optional<Point> LevelCursor::ghost_facing() const {
  // The end minus the tile before it: (4, 2) after (3, 2) gives (1, 0), facing right.
  if (path_.size() > 1 && position == path_.front())
    return Point{path_[0].x - path_[1].x, path_[0].y - path_[1].y};
  if (cur_unit_)
    if (const auto warp = skill_system::witch_warp(*cur_unit_))
      if (std::find(warp->begin(), warp->end(), position) != warp->end()) return Point{0, 0};
  return std::nullopt;
}

void LevelCursor::draw_arrows(Surface& surf, Point cull) {
  const bool translucent = db().constants.is_on("translucent_unit_sprite");
  const std::int64_t now = engine::get_time();
  for (const Arrow& arrow : arrows_) arrow.draw(surf, cull, translucent, now);
  if (!display_arrows_ || !cur_unit_ || !translucent) return;
  const std::optional<Point> facing = ghost_facing();
  if (!facing) return;
  auto* sprite = dynamic_cast<MapUnitSprite*>(&cur_unit_->sprite());
  if (!sprite) return;
  // The (0, 0) of a warp tile matches none of the tests and faces down.
  const std::string_view direction = facing->x > 0   ? "right"
                                     : facing->x < 0 ? "left"
                                     : facing->y < 0 ? "up"
                                                     : "down";
  const Surface& frame = sprite->create_image(direction);
  if (frame.empty()) return;
  // Sheet frames carry no alpha channel; the ghost's translucency needs one.
  const Surface ghost = image_mods::make_translucent(frame.convert_alpha(), 0.5);
  // Centres a wide frame on the tile: at 64 pixels it starts 24 to the left. A frame narrower than
  // a tile is not shifted.
  const int left = position.x * TILE - cull.x - std::max(0, (ghost.get_width() - TILE) / 2);
  const int top = position.y * TILE - cull.y - 24;
  engine::blit(surf, ghost, {left, top});
}

}  // namespace qv
