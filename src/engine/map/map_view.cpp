/*
 * Composes the visible map into a window-sized frame, back to front: tiles, boundary overlays,
 * highlights, grid, units, foreground, region timers, cursor, weather and interface. Painting and
 * advancing share one routine, so a covered map keeps its animations, sprites and sounds moving
 * without the unit layer being painted. Units are first updated, then filtered by view and vision,
 * sorted by row and drawn on a layer of their own, with the selected unit last. The surfaces
 * belong to the view and are reused from frame to frame, so each painted pass must clear what it
 * draws on. Saving a screenshot takes a separate path that draws the whole map once into a new
 * image.
 */
#include "engine/map/map_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/board/game_board.h"
#include "engine/core/driver.h"
#include "engine/core/settings.h"
#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/game_state.h"
#include "engine/graphics/text/bmp_font.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/unit_sound.h"

namespace qv {

namespace {

constexpr engine::Color kClear{0, 0, 0, 0};
constexpr engine::Color kBlack{0, 0, 0, 255};

// Null for a unit whose sprite is of another class; the callers skip such units.
MapUnitSprite* map_sprite(UnitObject& unit) { return dynamic_cast<MapUnitSprite*>(&unit.sprite()); }

// The next free name of "<stem>.png", "<stem>_2.png", ... in the folder.
std::filesystem::path unused_png(const std::filesystem::path& folder, const std::string& stem) {
  // With "a.png" and "a_2.png" present the result is "a_3.png". The error_code form of exists does
  // not throw, and a failed check counts as a free name, which ends the loop.
  std::filesystem::path file = folder / (stem + ".png");
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / fmt::format("{}_{}.png", stem, n);
  return file;
}

}  // namespace

MapView::MapView(GameState& game)
    : game_(game),
      opaque_frame_(engine::create_surface({WINWIDTH, WINHEIGHT}, false)),
      alpha_frame_(engine::create_surface({WINWIDTH, WINHEIGHT}, true)),
      unit_layer_(engine::create_surface({WINWIDTH, WINHEIGHT}, true)),
      line_layer_(engine::create_surface({WINWIDTH, WINHEIGHT}, true)) {}

MapView::~MapView() = default;

// Needs a loaded tilemap, which it dereferences at once. It wipes the chosen frame before drawing,
// so nothing of the previous frame shows through.
Surface& MapView::draw_base(engine::Rect shaken, Point shake) {
  const TileMapObject& map = *game_.tilemap();
  Surface* frame = &opaque_frame_;
  if (const TileMapObject* bg = game_.bg_tilemap()) {
    // The parallax background scrolls by the same fraction of its own
    // extra size as the camera does of the map's.
    const int full_w = map.width * TILEWIDTH, full_h = map.height * TILEHEIGHT;
    // If the map is 240 px wider than the window and the background 60 px wider, a camera at 120
    // is halfway and puts the background at 30. A map no wider than the window keeps it at 0,
    // which also avoids dividing by zero.
    const double bg_x = shaken.x != 0 && full_w > WINWIDTH
                            ? shaken.x / static_cast<double>(full_w - WINWIDTH) * (bg->width * TILEWIDTH - WINWIDTH)
                            : 0.0;
    const double bg_y = shaken.y != 0 && full_h > WINHEIGHT
                            ? shaken.y / static_cast<double>(full_h - WINHEIGHT) * (bg->height * TILEHEIGHT - WINHEIGHT)
                            : 0.0;
    frame = &alpha_frame_;
    engine::fill(*frame, kClear);
    bg->draw_layers(*frame, {static_cast<int>(bg_x), static_cast<int>(bg_y), WINWIDTH, WINHEIGHT}, {0, 0}, false);
  } else {
    engine::fill(*frame, kBlack);
  }
  // Kept as the compositor always did it: the tiles sit at the shake
  // offset, cut at the shaken rectangle, so they hold still while every
  // later layer (cut at the same rectangle, drawn at 0) moves.
  map.draw_layers(*frame, shaken, shake, false);
  return *frame;
}

// Without a tilemap the result is an empty surface, so compose can rely on having a map.
Surface MapView::draw(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull) {
  if (!game_.tilemap()) return Surface();
  return compose(camera_cull, subsurface_cull, Pass::paint);
}

void MapView::advance(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull) {
  if (game_.tilemap()) compose(camera_cull, subsurface_cull, Pass::advance);
}

// Callers must have checked the tilemap. The paint and advance passes make the same updates in the
// same order, so switching between them does not make the animations jump.
Surface& MapView::compose(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull, Pass pass) {
  TileMapObject* map = game_.tilemap();
  const bool paint = pass == Pass::paint;
  map->update();
  if (TileMapObject* bg = game_.bg_tilemap()) bg->update();

  const Point shake = game_.camera ? game_.camera->get_shake() : Point{};
  // The shake is folded into the cull rectangle once, and most later layers take their position
  // from it.
  const engine::Rect shaken{camera_cull.x + shake.x, camera_cull.y + shake.y, camera_cull.w, camera_cull.h};
  const Point cull{shaken.x, shaken.y};

  // When only advancing, the frame still holds old pixels. The layers that run in both passes may
  // draw over them, since advance discards the result and the next painted pass clears the
  // surface.
  Surface& frame = paint ? draw_base(shaken, shake) : game_.bg_tilemap() ? alpha_frame_ : opaque_frame_;
  if (game_.boundary) {
    if (paint) {
      game_.boundary->draw_auras(frame, shaken);
      game_.boundary->draw(frame, shaken);
      game_.boundary->draw_fog_of_war(frame, shaken);
    } else {
      // Stands in for the three drawing calls, so the overlays keep step while nothing is painted.
      game_.boundary->update_overlays();
    }
  }
  if (game_.highlight) game_.highlight->draw(frame, cull);
  if (paint) draw_grid(frame, shaken);

  // Tile animations follow the unshaken camera.
  const Vec2 camera_offset = game_.camera ? Vec2(-game_.camera->get_x(), -game_.camera->get_y()) : Vec2();
  effects_.update_and_draw_animations(*map, frame, camera_offset);

  // No rectangle means all units are shown, and one with a width limits them to that part. A width
  // of zero or less skips draw_units entirely, so sprites and unit sounds are not updated either.
  if (!subsurface_cull)
    draw_units(frame, shaken, std::nullopt, pass);
  else if (subsurface_cull->w > 0)
    draw_units(frame, shaken,
               engine::Rect{shaken.x + subsurface_cull->x, shaken.y + subsurface_cull->y, subsurface_cull->w,
                            subsurface_cull->h},
               pass);
  // Comes after the units so that these animations cover them, unlike the ones drawn before.
  effects_.update_and_draw_high_animations(*map, frame, camera_offset);

  if (paint) {
    if (map->has_foreground()) map->draw_layers(frame, shaken, {0, 0}, true);
    time_region_text(frame, shaken);
  }
  if (game_.cursor) game_.cursor->draw(frame, cull);
  effects_.update_and_draw_weather(*map, frame, shaken.x, shaken.y);
  if (game_.ui_view) game_.ui_view->draw(frame);
  return frame;
}

// Searches the whole state stack, so an event counts even with another state on top of it.
bool MapView::in_event() const {
  for (const auto& state : game_.state().state())
    if (state && state->name() == "event") return true;
  return false;
}

MapView::Drawn MapView::selected_unit() {
  UnitObject* unit = nullptr;
  // A commanded unit takes precedence over the hovered one, with no fallback: if the commanded
  // unit is finished or not the player's, nothing is selected even when the cursor hovers over one
  // that would qualify.
  if (game_.cursor) {
    if (const auto commanded = game_.cursor->cur_unit())
      unit = commanded.get();
    else
      unit = game_.cursor->get_hover();
  }
  if (!unit || unit->team != "player" || unit->finished()) return {nullptr, nullptr, 0};
  MapUnitSprite* sprite = map_sprite(*unit);
  if (!sprite) return {nullptr, nullptr, 0};
  const std::optional<Vec2> pos = sprite->position();
  if (!pos) return {nullptr, nullptr, 0};
  return {unit, sprite, pos->y};
}

// Runs in stages: update every unit on the map, choose the ones to show, sort them, then draw.
// Updates come before the filtering, so units outside the view or hidden by fog still finish their
// movements and transitions.
void MapView::draw_units(Surface& surf, engine::Rect cull_rect, std::optional<engine::Rect> subsurface_rect,
                         Pass pass) {
  const bool paint = pass == Pass::paint;
  if (paint) engine::fill(unit_layer_, kClear);
  // Measured in tiles to match unit positions: a view at 160 px and 240 px wide has its left edge
  // at 10 and its centre at 17.5.
  const double left = cull_rect.x / 16.0, top = cull_rect.y / 16.0;
  const double centre_x = left + cull_rect.w / 16.0 / 2, centre_y = top + cull_rect.h / 16.0 / 2;
  const bool roam = game_.is_roam();

  updated_.clear();
  for (const auto& [nid, held] : game_.unit_registry()) {
    UnitObject& unit = *held;
    MapUnitSprite* sprite = map_sprite(unit);
    if (!sprite) continue;
    const std::optional<Vec2> pos = sprite->position();
    if (!pos) continue;
    double volume = 1.0;
    if (roam) {
      std::optional<double> distance;
      // In free roam the step volume depends on the distance from the middle of the view, not from
      // the roaming unit. A unit without a tile passes on an empty distance.
      if (unit.position) distance = std::hypot(unit.position->x - centre_x, unit.position->y - centre_y);
      volume = free_roam_step_volume(distance);
    }
    sprite->update();
    unit.sound().update(volume);
    // The update may have moved the sprite.
    const std::optional<Vec2> now_at = sprite->position();
    // An update can take a unit off the map. Keeping only those that still have a position is what
    // allows the loop below to dereference it unchecked.
    if (now_at) updated_.push_back({&unit, sprite, now_at->y});
  }

  const Drawn selected = selected_unit();
  shown_.clear();
  // Read once for the frame's units, and only when a unit asks.
  std::optional<GameBoard::VisionSettings> vision;
  for (const Drawn& drawn : updated_) {
    // The selected unit is drawn separately at the end, so it skips the view and vision tests.
    // When nothing is selected the pointer is null and matches no entry.
    if (drawn.unit == selected.unit) continue;
    const Vec2 pos = *drawn.sprite->position();
    const double px = pos.x * TILEWIDTH, py = pos.y * TILEHEIGHT;
    const bool near = px > cull_rect.x - cull_margin && px < cull_rect.x + cull_rect.w + cull_margin &&
                      py > cull_rect.y - cull_margin && py < cull_rect.y + cull_rect.h + cull_margin;
    // A running transition or remaining particles keep a unit beyond the margin in the list, but
    // the vision test below still applies to it.
    if (!near && !drawn.sprite->draw_anyway()) continue;
    if (game_.board) {
      // Vision is tested where the sprite appears, which during a move or in free roam can differ
      // from the unit's tile.
      std::optional<Point> seen_at = drawn.sprite->get_round_fake_pos();
      if (!seen_at) seen_at = drawn.unit->position;
      if (seen_at) {
        if (!vision) vision = game_.board->vision_settings();
        if (!game_.board->in_vision(*seen_at, *vision)) continue;
      }
    }
    shown_.push_back(drawn);
  }
  // By row, units on one row keeping their order: an insertion sort in
  // place, since the library's stable sort takes a buffer from the heap
  // every frame and the list is short and mostly in order already.
  for (std::size_t i = 1; i < shown_.size(); ++i) {
    const Drawn moving = shown_[i];
    std::size_t j = i;
    // The strict comparison stops at an equal row and so keeps ties in order: rows 2, 3, 2 become
    // 2, 2, 3 with the first 2 still in front.
    for (; j > 0 && moving.y < shown_[j - 1].y; --j) shown_[j] = shown_[j - 1];
    shown_[j] = moving;
  }

  const Point offset{cull_rect.x, cull_rect.y};
  if (!paint) {
    for (const Drawn& drawn : shown_) drawn.sprite->draw_unseen(offset);
    if (selected.sprite) selected.sprite->draw_unseen(offset);
    return;
  }
  const bool event = in_event();
  for (const Drawn& drawn : shown_) {
    drawn.sprite->draw(unit_layer_, offset);
    drawn.sprite->draw_hp(unit_layer_, offset, event);
  }
  // A second loop, so that no unit drawn later covers another's marker.
  for (const Drawn& drawn : shown_) drawn.sprite->draw_markers(unit_layer_, offset);
  if (game_.cursor) game_.cursor->draw_arrows(unit_layer_, offset);
  if (selected.sprite) {
    selected.sprite->draw(unit_layer_, offset);
    selected.sprite->draw_hp(unit_layer_, offset, event);
    if (!event) selected.sprite->draw_markers(unit_layer_, offset);
  }

  if (!subsurface_rect) {
    engine::blit(surf, unit_layer_, {0, 0});
  } else {
    // Taking the view's origin off again turns the map rectangle into layer coordinates. Source
    // and destination are the same spot, so the units stay in place and are merely cropped.
    const engine::Rect part{subsurface_rect->x - cull_rect.x, subsurface_rect->y - cull_rect.y, subsurface_rect->w,
                            subsurface_rect->h};
    engine::blit(surf, unit_layer_, {part.x, part.y}, part);
  }
}

Surface& MapView::draw_grid(Surface& surf, engine::Rect cull_rect) {
  const TileMapObject* map = game_.tilemap();
  if (!map) return surf;
  Bounds bounds{0, 0, map->width - 1, map->height - 1};
  // Regular means the playable bounds span the whole map; the thicker border is meant for boards
  // that use only a part.
  const bool regular = !game_.board || game_.board->bounds() == bounds;
  if (game_.board) bounds = game_.board->bounds();
  const int left = bounds.left * TILEWIDTH - cull_rect.x;
  // Bounds include their last tile, hence the + 1: bounds 0 to 14 cover 15 tiles.
  const int right = (bounds.right + 1) * TILEWIDTH - cull_rect.x;
  const int top = bounds.top * TILEHEIGHT - cull_rect.y;
  const int bottom = (bounds.bottom + 1) * TILEHEIGHT - cull_rect.y;

  // The clamp keeps the setting within what the 8-bit alpha can hold, as a larger value would wrap
  // round in the cast.
  const int opacity = static_cast<int>(std::clamp<std::int64_t>(settings().get(setting::grid_opacity), 0, 255));
  const auto alpha = [](int a) { return engine::Color{0, 0, 0, static_cast<std::uint8_t>(a)}; };
  const bool lines = opacity > 30;
  const bool border = !regular && settings().is_on(setting::show_bounds);
  // With the grid turned off (the default) the frame pays nothing here.
  if (!lines && !border) return surf;
  engine::fill(line_layer_, kClear);
  if (lines) {
    // Kept as the grid always was: vertical lines one pixel left of the
    // tile edge, horizontal ones on it.
    for (int x = left; x < right; x += TILEWIDTH) engine::draw_line(line_layer_, alpha(opacity), {x - 1, top}, {x - 1, bottom});
    for (int y = top; y < bottom; y += TILEHEIGHT) engine::draw_line(line_layer_, alpha(opacity), {left, y}, {right, y});
  }
  if (border) {
    // 3 px wide, centred on each border line.
    const engine::Color outside = alpha(std::min(255, opacity + 56));
    // The upright lines are 3 px wide too, covering left - 2 to left and right - 1 to right + 1,
    // so the horizontal ones reach that far out to fill the corners.
    engine::draw_line(line_layer_, outside, {left - 2, top - 1}, {right + 1, top - 1}, 3);
    engine::draw_line(line_layer_, outside, {left - 1, top - 1}, {left - 1, bottom}, 3);
    engine::draw_line(line_layer_, outside, {right, top - 1}, {right, bottom}, 3);
    engine::draw_line(line_layer_, outside, {left - 2, bottom}, {right + 1, bottom}, 3);
  }
  engine::blit(surf, line_layer_, {0, 0});
  return surf;
}

void MapView::time_region_text(Surface& surf, engine::Rect cull_rect) {
  const LevelObject* level = game_.level();
  if (!level) return;
  const BmpFont* font = fonts().get("text-yellow");
  if (!font) return;
  // A countdown's label is the region it stands on, not a text.
  const TextBoxScope timers("region timer", surf, {0, 0, surf.get_width(), surf.get_height()});
  // The numbers jump to a new height every 500 ms.
  const double bob = 2 * std::sin(static_cast<double>(engine::get_time() / 500));
  for (const auto& region : level->regions) {
    // This tests whether a countdown exists, not its value, so a region with 0 left still shows
    // its number.
    if (!region || region->hide_time || !region->time_left) continue;
    const auto centre = region->draw_center();
    if (!centre) continue;
    // The formatted digits live inside this object and shown only points at them, so it has to
    // outlast the blit.
    const auto text = fmt::format_int(*region->time_left);
    const std::string_view shown(text.data(), text.size());
    const double x = centre->first * TILEWIDTH - cull_rect.x - font->width(shown) / 2 - 1;
    // The bob stays within 2 px either way: at 750 ms the integer division gives 1, and 2 * sin(1)
    // is about 1.7.
    const double y = centre->second * TILEHEIGHT - cull_rect.y - 12 + bob;
    font->blit(shown, surf, {static_cast<int>(x), static_cast<int>(y)});
  }
}

// Returns an empty path when there is no map. The picture covers the full map at cull 0 and
// includes units the view would hide by fog, but no grid, cursor, markers or HP bars.
std::filesystem::path MapView::save_screenshot(std::chrono::system_clock::time_point now) {
  const TileMapObject* map = game_.tilemap();
  if (!map) return {};
  const std::filesystem::path folder = "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  const engine::Rect whole{0, 0, map->width * TILEWIDTH, map->height * TILEHEIGHT};
  Surface image = engine::create_surface({whole.w, whole.h});
  map->draw_layers(image, whole, {0, 0}, false);
  image = image.convert_alpha();

  std::vector<Drawn> units;
  for (const auto& [nid, held] : game_.unit_registry()) {
    MapUnitSprite* sprite = map_sprite(*held);
    if (!sprite) continue;
    if (const std::optional<Vec2> pos = sprite->position()) units.push_back({held.get(), sprite, pos->y});
  }
  std::stable_sort(units.begin(), units.end(), [](const Drawn& a, const Drawn& b) { return a.y < b.y; });
  // This is the ordinary draw, so it also moves each sprite's vibration count on by one frame.
  for (const Drawn& drawn : units) drawn.sprite->draw(image, {0, 0});
  if (map->has_foreground()) map->draw_layers(image, whole, {0, 0}, true);

  // Two shots with the same stamp get different names, so the later one does not overwrite the
  // earlier.
  const std::filesystem::path file = unused_png(folder, "QV_" + driver::screenshot_stamp(now) + "_map_view");
  engine::save_surface(image, file);
  return file;
}

}  // namespace qv
