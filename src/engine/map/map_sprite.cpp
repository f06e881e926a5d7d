/*
 * Recolours a sprite resource's two sheets for a team and cuts them into named frame sets. Target
 * colours are resolved first, then paired with the blue master colours into one mapping that both
 * sheets go through, and the MapSprite constructor slices the results. Looping sets are handed the
 * shared animation counters, so sprites on the same counter step together, while stand and cast
 * sets carry their own timings.
 */
#include "engine/map/map_sprite.h"

#include <array>

#include "data/database/database.h"
#include "data/resources/default_palettes.h"
#include "data/resources/map_sprite_prefab.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr engine::Color kColorKey{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};
constexpr int kStandW = 64;
constexpr int kStandH = 48;
constexpr int kMoveW = 48;
constexpr int kMoveH = 40;
// One-shot timings in 16 ms frames.
const std::vector<int> kCastTimings = {22, 4, 22};
const std::vector<int> kStandTimings = {22};

engine::Color to_color(Color3 c) { return {c.r, c.g, c.b, 255}; }

// An unknown nid gives an empty list, which pairs with nothing and so leaves the sheet's colours
// alone.
std::vector<Color3> builtin_colors(std::string_view nid) {
  const DefaultPalette* palette = find_default_palette(nid);
  return palette ? std::vector<Color3>(palette->colors.begin(), palette->colors.end()) : std::vector<Color3>{};
}

std::optional<std::vector<Color3>> combat_palette_colors(std::string_view nid) {
  if (const Palette* palette = resources().combat_palettes.get(nid)) return palette->get_colors();
  return std::nullopt;
}

// The palette of a team: the override when it exists, else the team
// object's map sprite palette; nothing (logged) when neither is found.
std::optional<std::vector<Color3>> team_palette(std::string_view team, const std::optional<NID>& palette_override) {
  if (palette_override) {
    if (auto colors = combat_palette_colors(*palette_override)) return colors;
    log_message(LogLevel::Warning, "map_sprite",
                fmt::format("Map palette override with nid {} could not be found.", *palette_override));
  }
  const std::optional<NID> nid = unit_sprite_context().team_map_sprite_palette(team);
  if (nid) {
    if (auto colors = combat_palette_colors(*nid)) return colors;
  }
  log_message(LogLevel::Warning, "map_sprite",
              fmt::format("Unable to locate map sprite palette with nid {}", nid.value_or("None")));
  return std::nullopt;
}

// The colours the blue master colours become; nothing keeps the sheets as
// drawn (no teams yet).
std::optional<std::vector<Color3>> target_colors(std::string_view team, const std::optional<NID>& palette_override) {
  // Black is settled before the team check, so it needs no team data; an override sends it down
  // the normal path instead.
  if (team == "black" && !palette_override)
    return combat_palette_colors("map_sprite_black").value_or(builtin_colors("map_sprite_black"));
  if (!unit_sprite_context().has_teams()) return std::nullopt;
  return team_palette(team, palette_override).value_or(builtin_colors("map_sprite_black"));
}

Surface recolor(const Surface& sheet, const ColorMapping& mapping) {
  // An empty sheet stays empty here, and cut_row then makes blank frames of the right size from
  // it.
  if (sheet.empty()) return Surface();
  return image_mods::color_convert(sheet, mapping);
}

std::vector<Surface> cut_row(const Surface& sheet, int y, int w, int h, int count) {
  std::vector<Surface> frames;
  frames.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Cell i starts at x = i * w: for the active row, i = 2 gives the rectangle (128, 96, 64, 48).
    // The copy gives the frame its own pixels, so greying a frame in place can't reach the sheet,
    // from which the passive row is cut later.
    Surface frame = sheet.empty() ? engine::create_surface({w, h}, true)
                                  : engine::copy_surface(engine::subsurface(sheet, {i * w, y, w, h}));
    frame.set_colorkey(kColorKey);
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace

TeamSheets convert_to_team_colors(MapSpritePrefab& map_sprite, std::string_view team,
                                  const std::optional<NID>& palette_override) {
  const Surface standing =
      record_image(map_sprite.standing_image, map_sprite.stand_full_path, "Map sprite", map_sprite.nid);
  const Surface moving = record_image(map_sprite.moving_image, map_sprite.move_full_path, "Map sprite", map_sprite.nid);
  ColorMapping mapping;
  if (const std::optional<std::vector<Color3>> targets = target_colors(team, palette_override)) {
    const std::vector<Color3> blue = builtin_colors("map_sprite_blue");
    // Colours pair by index up to the shorter list: with 16 blue and 10 target colours, the first
    // 10 are replaced and the other 6 stay as drawn.
    for (std::size_t i = 0; i < blue.size() && i < targets->size(); ++i)
      mapping.emplace_back(to_color(blue[i]), to_color((*targets)[i]));
  }
  return {recolor(standing, mapping), recolor(moving, mapping)};
}

MapSprite::MapSprite(MapSpritePrefab& map_sprite, NID team_nid, std::optional<NID> override_nid)
    : nid(map_sprite.nid), team(std::move(team_nid)), palette_override(std::move(override_nid)), resource(&map_sprite) {
  const TeamSheets sheets = convert_to_team_colors(map_sprite, team, palette_override);
  Counters& counters = animation_counters();

  std::vector<Surface> gray;
  // The generated grey starts from the passive row of the recoloured sheet; otherwise the drawn
  // grey row at y 48 is used.
  if (db().constants.is_on("autogenerate_grey_map_sprites")) {
    gray = cut_row(sheets.standing, 0, kStandW, kStandH, 3);
    for (Surface& frame : gray) image_mods::color_convert_gray(frame);
  } else {
    gray = cut_row(sheets.standing, kStandH, kStandW, kStandH, 3);
  }
  std::vector<Surface> active = cut_row(sheets.standing, 2 * kStandH, kStandW, kStandH, 3);
  // Reversed because end_cast plays the same three frames from last to first. The active list is
  // copied into its sets, not moved, as start_cast needs it again below.
  const std::vector<Surface> reversed_active(active.rbegin(), active.rend());

  sets_.reserve(14);
  sets_.emplace_back("passive", SingleMapSprite::create_looping_sprite(cut_row(sheets.standing, 0, kStandW, kStandH, 3),
                                                                       counters.passive_sprite_counter));
  sets_.emplace_back("gray", SingleMapSprite::create_looping_sprite(std::move(gray), counters.passive_sprite_counter));
  sets_.emplace_back("active", SingleMapSprite::create_looping_sprite(active, counters.active_sprite_counter));
  constexpr std::array<std::string_view, 4> kDirections = {"down", "left", "right", "up"};
  // The row index gives the y on the moving sheet, so the order of kDirections must match the
  // sheet: "right" is row 2, at y 2 * 40 = 80.
  for (std::size_t row = 0; row < kDirections.size(); ++row) {
    std::vector<Surface> walk = cut_row(sheets.moving, static_cast<int>(row) * kMoveH, kMoveW, kMoveH, 4);
    // The stand frame is taken before walk is moved into the looping set; the other order would
    // read a moved-from vector.
    sets_.emplace_back(std::string(kDirections[row]) + "_stand",
                       SingleMapSprite::create_anim_sprite({walk.front()}, kStandTimings));
    sets_.emplace_back(std::string(kDirections[row]),
                       SingleMapSprite::create_looping_sprite(std::move(walk), counters.move_sprite_counter));
  }
  sets_.emplace_back("start_cast", SingleMapSprite::create_anim_sprite(active, kCastTimings));
  sets_.emplace_back("end_cast", SingleMapSprite::create_anim_sprite(reversed_active, kCastTimings));
}

SingleMapSprite* MapSprite::frame_set(std::string_view state) {
  for (auto& [name, set] : sets_)
    if (name == state) return &set;
  return nullptr;
}

const Surface& MapSprite::create_image(std::string_view state, bool stationary) {
  SingleMapSprite* set = frame_set(state);
  // The constructor always adds a passive set, so this second lookup can't return null.
  if (!set) set = frame_set("passive");
  return stationary ? set->get_stationary_frame() : set->get_frame();
}

}  // namespace qv
