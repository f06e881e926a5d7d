/*
 * Keeps the map's information boxes in step with the cursor and puts them on the frame. On each
 * draw the update steps move slide offsets, take up or drop pictures, and rebuild those whose
 * source changed; the draw steps then only choose an edge and blit. An empty Surface means there
 * is nothing to show, and an offset counts the pixels by which a box is still pushed out. The
 * updates must run first, because the initiative picture settled there decides in the same frame
 * whether the objective box appears and where the terrain box goes.
 */
#include "engine/hud/map_hud.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/initiative_tracker.h"

namespace qv::hud {

namespace {

constexpr int VIEW_SCREEN_W = 240;
constexpr int HUD_SCREEN_H = 160;
constexpr int TILE = 16;
constexpr int VIEW_COLUMNS = 15;
constexpr int VIEW_ROWS = 10;

// A missing name matches nothing, so without a current state both state tests are false and the
// boxes are neither built nor drawn.
template <std::size_t N>
bool named_in(const std::optional<std::string>& name, const std::array<std::string_view, N>& names) {
  return name && std::find(names.begin(), names.end(), *name) != names.end();
}

}  // namespace

MapHud::MapHud(GameState& game) : game_(game) {}

std::optional<std::string> MapHud::top_state() const { return game_.state().current(); }

bool MapHud::in_legal_state() const { return named_in(top_state(), legal_states); }

bool MapHud::in_initiative_state() const { return named_in(top_state(), initiative_states); }

// Without a cursor or a position the answer is a default Point, which looks like any tile;
// update() therefore checks the cursor itself before it adopts the tile.
Point MapHud::cursor_pos() const {
  if (!game_.cursor) return {};
  return game_.cursor->get_position().value_or(Point{});
}

// With the camera at x 10 the view spans columns 10 to 24: column 16 still counts as left, 17 as
// right.
bool MapHud::get_cursor_right() const {
  const double camera_x = game_.camera ? game_.camera->get_x() : 0.0;
  return cursor_pos().x > camera_x + 6;
}

// With the camera at y 4, row 8 is in the top half and row 9 is not, which gives five rows to each
// half.
bool MapHud::get_cursor_top() const {
  const double camera_y = game_.camera ? game_.camera->get_y() : 0.0;
  return cursor_pos().y < camera_y + 5;
}

bool MapHud::initiative_drawn() const { return game_.initiative && game_.initiative->draw_me; }

void MapHud::update() {
  const std::int64_t now = engine::get_time();
  const bool right = get_cursor_right();
  // A change of side restarts the transition from Out even when one is already running.
  if (right != cursor_right) {
    cursor_right = right;
    tile_transition_state = TileTransition::Out;
    tile_progress = 0.0;
    tile_last_update = now;
  }
  // Progress follows the clock, not the frames: 33 ms into a stage it is 0.5. A finished stage
  // starts the next one at the current time, so time beyond 66 ms is not carried over.
  if (tile_transition_state != TileTransition::Normal) {
    tile_progress = std::clamp(static_cast<double>(now - tile_last_update) / TILE_TRANSITION_MS, 0.0, 1.0);
    if (tile_progress >= 1.0) {
      tile_progress = 0.0;
      tile_last_update = now;
      if (tile_transition_state == TileTransition::Out) {
        tile_transition_state = TileTransition::In;
        // The box has slid out as far as it goes, so this is the moment to swap its tile before it
        // comes in on the other side.
        current_tile_pos = cursor_pos();
      } else {
        tile_transition_state = TileTransition::Normal;
      }
    }
  }
  // While the box changes side it keeps showing the tile of the switch.
  if (tile_transition_state == TileTransition::Normal && game_.cursor && game_.cursor->get_position())
    current_tile_pos = cursor_pos();
}

void MapHud::draw(Surface& surf) {
  update();
  update_unit_box();
  draw_indicator(surf);
  update_objective_box();
  update_initiative_bar();
  draw_unit_box(surf);
  draw_tile_box(surf);
  draw_objective_box(surf);
  // The bar takes the edge away from the cursor. A bar kept from an earlier frame is drawn too,
  // even in a state that does not rebuild it.
  if (initiative_info_disp) {
    const int y = get_cursor_top() ? HUD_SCREEN_H - initiative_info_disp.get_height() : 0;
    engine::blit(surf, initiative_info_disp, {0, y});
  }
}

void MapHud::update_unit_box() {
  // The flag means that no box is claimed. Once a hovered unit claims it, the hover is not read
  // again until remove_unit_display() raises the flag.
  if (remove_unit_info) {
    UnitObject* hovered = in_legal_state() && game_.cursor ? game_.cursor->get_hover() : nullptr;
    if (hovered) {
      remove_unit_info = false;
      unit_info_disp = create_unit_info(*hovered);
      // A box replacing one still shown (or still sliding out) keeps its
      // place; after a drop the offset is past the width, so it slides in.
      unit_info_offset = std::min(unit_info_disp.get_width(), unit_info_offset);
    } else if (unit_info_disp) {
      unit_info_offset += UNIT_SLIDE;
      if (unit_info_offset >= UNIT_DROP_OFFSET) unit_info_disp = Surface();
    }
  } else {
    // A box 112 pixels wide comes in through the offsets 112, 92, 72, 52, 32, 12 and 0.
    unit_info_offset = std::max(0, unit_info_offset - UNIT_SLIDE);
  }
}

void MapHud::draw_indicator(Surface& surf) {
  if (!in_legal_state()) return;
  const auto region = game_.check_for_region(cursor_pos(), RegionType::INDICATOR);
  if (!region || !region->sub_nid) return;
  const auto unit = game_.get_unit(*region->sub_nid);
  if (!unit || !unit->position) return;
  indicator_cursor = create_indicator_cursor();
  const double camera_x = game_.camera ? game_.camera->get_x() : 0.0;
  const double camera_y = game_.camera ? game_.camera->get_y() : 0.0;
  const Point pos = *unit->position;
  // The far edges are exclusive: with the camera at x 3, columns 3 to 17 are in view.
  const bool in_view =
      pos.x >= camera_x && pos.x < camera_x + VIEW_COLUMNS && pos.y >= camera_y && pos.y < camera_y + VIEW_ROWS;
  if (!in_view) return;
  // The cursor cell is 32 pixels wide and a tile 16, so 8 pixels to the left and above centre it
  // on the tile.
  engine::blit(surf, indicator_cursor,
               {static_cast<int>((pos.x - camera_x) * TILE) - 8, static_cast<int>((pos.y - camera_y) * TILE) - 8});
}

void MapHud::update_objective_box() {
  if (in_legal_state() && game_.services().settings().is_on(setting::show_objective)) {
    const LevelObject* level = game_.level();
    // The text is evaluated on each such frame because its expressions may change value; only the
    // picture is kept.
    std::string text = evaluated_objective(level ? level->objective.simple : std::string());
    if (!obj_info_disp || text != obj_info_text_) {
      obj_info_disp = build_obj_info(text);
      obj_info_text_ = std::move(text);
    }
    obj_info_offset = std::max(0, obj_info_offset - OBJ_SLIDE);
  } else if (obj_info_disp) {
    obj_info_offset += OBJ_SLIDE;
    // Dropping the picture makes the next frame that wants the box build it anew, and the slide in
    // counts down from the offset reached here.
    if (obj_info_offset >= OBJ_DROP_OFFSET) obj_info_disp = Surface();
  }
}

void MapHud::update_initiative_bar() {
  const bool initiative = game_.services().database().constants.is_on("initiative");
  // In other states the last picture stays as it is; it is dropped only once the tracker stops
  // drawing.
  if (initiative && !game_.is_roam() && initiative_drawn() && (in_legal_state() || in_initiative_state()))
    initiative_info_disp = create_initiative_info();
  if (initiative && !initiative_drawn()) initiative_info_disp = Surface();
}

void MapHud::draw_unit_box(Surface& surf) {
  if (!in_legal_state() || !unit_info_disp) return;
  if (game_.services().database().constants.is_on("initiative") && initiative_drawn()) return;
  const int bottom = HUD_SCREEN_H - unit_info_disp.get_height();
  // A leaving box stays on the edge where it was last drawn, wherever the cursor has moved
  // meanwhile.
  if (remove_unit_info) {
    engine::blit(surf, unit_info_disp, {-unit_info_offset, prev_unit_info_top ? 0 : bottom});
  } else if (get_cursor_top() && !get_cursor_right()) {
    engine::blit(surf, unit_info_disp, {-unit_info_offset, bottom});
    prev_unit_info_top = false;
  } else {
    engine::blit(surf, unit_info_disp, {-unit_info_offset, 0});
    prev_unit_info_top = true;
  }
}

void MapHud::draw_tile_box(Surface& surf) {
  if (!in_legal_state() || !game_.services().settings().is_on(setting::show_terrain) || !game_.board) return;
  const Point cursor = cursor_pos();
  if (!game_.board->terrain_known(cursor, game_.board->in_vision(cursor))) return;
  if (!current_tile_pos) return;
  // Everything the picture depends on is gathered as a key. The key is stored even when
  // create_tile_info() gives nothing, so an unknown terrain is not tried again until the key
  // changes.
  TileBoxSource source{*current_tile_pos, {}, nullptr, 0};
  if (const TileMapObject* tilemap = game_.tilemap()) source.terrain_nid = game_.get_terrain_nid(*tilemap, source.pos);
  if (UnitObject* unit = game_.board->get_unit(source.pos); unit && unit->has_tag("Tile")) {
    source.tile_unit = unit;
    source.tile_hp = unit->get_hp();
  }
  if (source != tile_info_source_) {
    tile_info_disp = create_tile_info(source.pos);
    tile_info_source_ = std::move(source);
  }
  if (!tile_info_disp) return;
  const int width = tile_info_disp.get_width();
  // The box stands opposite the cursor. cursor_right has already changed when Out begins, so Out
  // inverts it to leave from the old side. A box 48 pixels wide on the left at progress 0.5 is at
  // x 5 - 24 = -19.
  bool left = cursor_right;
  int slide = 0;
  if (tile_transition_state == TileTransition::Out) {
    left = !left;
    slide = static_cast<int>(width * tile_progress);
  } else if (tile_transition_state == TileTransition::In) {
    slide = static_cast<int>(width * (1.0 - tile_progress));
  }
  const int x = left ? 5 - slide : VIEW_SCREEN_W - width - 5 + slide;
  // With the cursor in the top half the initiative bar lies at the bottom, so the terrain box
  // moves to the top edge to stay clear of it.
  const int y = initiative_info_disp && get_cursor_top() ? 0 : HUD_SCREEN_H - tile_info_disp.get_height() - 3;
  engine::blit(surf, tile_info_disp, {x, y});
}

void MapHud::draw_objective_box(Surface& surf) {
  if (!obj_info_disp || initiative_info_disp) return;
  const LevelObject* level = game_.level();
  if (!level || level->objective.simple.empty()) return;
  const int width = obj_info_disp.get_width();
  const int height = obj_info_disp.get_height();
  // The box goes to the bottom only when the cursor is in the upper right quarter, which it would
  // cover. At offset 10 a box 27 pixels high is at y 160 - 4 + 10 - 27 = 139.
  if (get_cursor_top() && get_cursor_right()) {
    // Each change of corner starts the slide again from fully hidden.
    if (obj_top) {
      obj_top = false;
      obj_info_offset = height;
    }
    engine::blit(surf, obj_info_disp, {VIEW_SCREEN_W - 4 - width, HUD_SCREEN_H - 4 + obj_info_offset - height});
  } else {
    if (!obj_top) {
      obj_top = true;
      obj_info_offset = height;
    }
    engine::blit(surf, obj_info_disp, {VIEW_SCREEN_W - 4 - width, 1 - obj_info_offset});
  }
}

}  // namespace qv::hud
