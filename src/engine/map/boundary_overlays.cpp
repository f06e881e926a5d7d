// The three cached overlays of BoundaryInterface: threat zones, auras, fog.

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "data/database/database.h"
#include "engine/board/auras.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/boundary_interface.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

constexpr int OVERLAY_TILE = 16;

struct ThreatLayer {
  std::string_view name;
  std::string_view image;
  GridKind grid;
  bool all_enemies;  // the combined layer of every enemy, else the shown units'
};

// Drawn in this order.
constexpr std::array<ThreatLayer, 4> DRAW_ORDER{{
    {"all_spell", "boundary_blue", GridKind::spell, true},
    {"all_attack", "boundary_purple", GridKind::attack, true},
    {"spell", "boundary_green", GridKind::spell, false},
    {"attack", "boundary_red", GridKind::attack, false},
}};

// Cuts the camera rectangle out of a whole-map overlay onto the frame.
void cut_onto(Surface& surf, const Surface& cached, engine::Rect cull) {
  // The camera rectangle is the source area, so the overlay's pixel at its corner lands at the
  // frame's 0, 0.
  if (!cached.empty()) engine::blit(surf, cached, {0, 0}, cull);
}

}  // namespace

// Fog counts as shown if it is active for the level or if the board has any fog region, even when
// the rest of the map is clear.
bool BoundaryInterface::fog_shown() const {
  return game_.get_current_fog_info().is_active || (game_.board && !game_.board->fog_region_set().empty());
}

// Remembers each answer in visibility_, since one unit usually stands in the lists of many tiles.
// A unit that is gone or has no position counts as unseen. The board must exist, which
// mark_threat_tiles checks before calling.
bool BoundaryInterface::seen_by_player(const NID& nid) {
  for (const auto& [known, visible] : visibility_)
    if (known == nid) return visible;
  const std::shared_ptr<UnitObject> unit = game_.get_unit(nid);
  const bool visible = unit && unit->position && game_.board->in_vision(*unit->position);
  visibility_.emplace_back(nid, visible);
  return visible;
}

void BoundaryInterface::mark_threat_tiles() {
  // Per tile and grid kind: whether any unit threatens it, and whether a
  // displayed unit does (only units the player sees count while fog is on).
  const bool filter = fog_shown() && game_.board;
  // Last update's answers are dropped, as units and vision may have changed since.
  visibility_.clear();
  threat_marks_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  // Only attack and spell are marked; the movement grid serves the updates and is never drawn.
  for (int kind = 0; kind < 2; ++kind) {
    // The grid's cells are read in their own order (column by column).
    const std::vector<NidSet>& cells = grids_[index(kind == 0 ? GridKind::attack : GridKind::spell)].cells();
    const std::uint8_t any_bit = kind == 0 ? kAttackAny : kSpellAny;
    const std::uint8_t shown_bit = kind == 0 ? kAttackShown : kSpellShown;
    // Follows the grid's storage, so x must stay the outer loop. The marks are stored row by row:
    // on a map 15 wide and 10 high, tile (2, 3) is cell 23 but mark 47.
    std::size_t cell = 0;
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y, ++cell) {
        if (cells[cell].empty()) continue;
        std::uint8_t& mark = threat_marks_[tile_index({x, y})];
        for (const NID& nid : cells[cell]) {
          // An unseen unit sets neither bit, so its zone does not give it away, even if it is
          // among the displayed units.
          if (filter && !seen_by_player(nid)) continue;
          mark |= any_bit;
          if (displaying_units.contains(nid)) mark |= shown_bit;
        }
      }
  }
}

void BoundaryInterface::update_threat_surf() {
  // The surface is made once; later updates redraw only the tiles whose
  // pieces changed. A tile's pieces never reach past it, so clearing the
  // tile and drawing its pieces again in order gives what drawing the
  // whole map afresh gives.
  if (!surf_) {
    surf_ = engine::create_surface({width_ * OVERLAY_TILE, height_ * OVERLAY_TILE}, true);
    threat_cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  }
  if (!game_.board) {
    engine::fill(surf_, engine::Color{0, 0, 0, 0});
    // The stored pieces must match the blank surface, or the next update with a board would skip
    // tiles that need drawing.
    std::fill(threat_cells_.begin(), threat_cells_.end(), 0);
    return;
  }
  const Bounds& bounds = game_.board->bounds();
  mark_threat_tiles();
  std::array<Surface, DRAW_ORDER.size()> images;
  for (std::size_t layer = 0; layer < DRAW_ORDER.size(); ++layer) {
    const ThreatLayer& threat = DRAW_ORDER[layer];
    // A layer that is switched off keeps an empty image, and the loop below gives it no piece.
    // Tiles that had one then differ from what was drawn and are cleared.
    if (threat.all_enemies ? !all_on_flag : displaying_units.empty()) continue;
    images[layer] = sprites().get(threat.image, "");
  }
  // Neighbors past the edge are asked for as well, such as x - 1 at column 0; they read as
  // unmarked instead of indexing outside the vector.
  const auto mark_at = [&](Point pos) {
    return bounds.contains(pos) ? threat_marks_[tile_index(pos)] : std::uint8_t{0};
  };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Five bits per layer: 0 for no piece, else the piece's cell + 1. A
      // tile no unit threatens (most of a large map) has none.
      std::uint32_t pieces = 0;
      if (mark_at({x, y}) != 0) {
        for (std::size_t layer = 0; layer < DRAW_ORDER.size(); ++layer) {
          const ThreatLayer& threat = DRAW_ORDER[layer];
          if (images[layer].empty()) continue;
          const bool attack = threat.grid == GridKind::attack;
          const std::uint8_t any_bit = attack ? kAttackAny : kSpellAny;
          const std::uint8_t shown_bit = attack ? kAttackShown : kSpellShown;
          const std::uint8_t mark = mark_at({x, y});
          // For each kind a tile goes to one layer at most: the displayed units' layer if one of
          // them threatens it, otherwise the combined one. A tile marked for both is therefore not
          // drawn twice.
          if (!(mark & any_bit) || static_cast<bool>(mark & shown_bit) == threat.all_enemies) continue;
          // The combined layer joins on any threat, so its outline stays open toward tiles drawn
          // by the displayed layer.
          const std::uint8_t wanted = threat.all_enemies ? any_bit : shown_bit;
          const auto joined = [&](Point pos) { return (mark_at(pos) & wanted) != 0; };
          // Picks one of 16 pieces by which neighbors belong to the same zone: up 8, left 4, right
          // 2, down 1. Neighbors above and to the right give 10, cut from x = 160 in the strip.
          const int cell = joined({x, y - 1}) * 8 + joined({x - 1, y}) * 4 + joined({x + 1, y}) * 2 + joined({x, y + 1});
          // The highest value, 16, fits in five bits, and four layers take 20 of the 32. Cell 10
          // in layer 1 is stored as 11 << 5 = 352.
          pieces |= static_cast<std::uint32_t>(cell + 1) << (5 * layer);
        }
      }
      std::uint32_t& drawn = threat_cells_[tile_index({x, y})];
      if (drawn == pieces) continue;
      drawn = pieces;
      engine::fill(surf_, engine::Color{0, 0, 0, 0}, engine::Rect{x * OVERLAY_TILE, y * OVERLAY_TILE, OVERLAY_TILE, OVERLAY_TILE});
      for (std::size_t layer = 0; layer < DRAW_ORDER.size(); ++layer) {
        // A piece other than 0 was set in this same pass, so its layer's image is known to be
        // loaded.
        const std::uint32_t piece = (pieces >> (5 * layer)) & 31u;
        if (piece == 0) continue;
        const int cell = static_cast<int>(piece) - 1;
        engine::blit(surf_, images[layer], {x * OVERLAY_TILE, y * OVERLAY_TILE}, engine::Rect{cell * OVERLAY_TILE, 0, OVERLAY_TILE, OVERLAY_TILE});
      }
    }
  }
}

bool BoundaryInterface::ready_threat_surf() {
  if (!draw_flag) return false;
  // While frozen, a surface is still made if there is none, but the flag stays up, so the changes
  // made meanwhile are drawn after the freeze ends.
  if (!surf_ || (should_reset_surf && !frozen)) {
    update_threat_surf();
    if (!frozen) should_reset_surf = false;
  }
  return true;
}

void BoundaryInterface::draw(Surface& surf, engine::Rect cull) {
  if (ready_threat_surf()) cut_onto(surf, surf_, cull);
}

// Does the pending work ahead of the draws, which then find their overlays ready and only cut out
// the camera's part. The results are not needed here, as each draw asks again.
void BoundaryInterface::update_overlays() {
  // In the order a frame draws them.
  ready_aura_surf();
  ready_threat_surf();
  ready_fog_surf();
}

// Stores the position as it is now, so a unit that moves has to be registered again. The key is
// the unit and the parent skill, and registering the same pair again overwrites the old entry.
void BoundaryInterface::register_unit_auras(const UnitObject& unit) {
  if (!unit.position) return;
  for (const AuraInfo& info : auras::get_all_aura_info(unit))
    if (info.show_aura && info.aura_color)
      registered_auras_[{unit.nid, info.parent_skill}] = RegisteredAura{*unit.position, info.aura_range, *info.aura_color};
  should_reset_aura_surf = true;
}

void BoundaryInterface::unregister_unit_auras(const UnitObject& unit) {
  std::erase_if(registered_auras_, [&](const auto& entry) { return entry.first.first == unit.nid; });
  should_reset_aura_surf = true;
}

const Surface& BoundaryInterface::color_square(Color3 color) {
  // Packs the color into one number, so that (255, 128, 0) becomes 0xFF8000.
  const std::uint32_t key = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
  auto [it, fresh] = color_squares_.try_emplace(key);
  // Each color's square is made once, at about half opacity, and kept. References to it stay valid
  // as others are added, because a std::map does not move its elements.
  if (fresh) {
    it->second = engine::create_surface({OVERLAY_TILE, OVERLAY_TILE}, true);
    engine::fill(it->second, engine::Color{color.r, color.g, color.b, 128});
  }
  return it->second;
}

// Draws all registered auras afresh, unlike the threat and fog overlays, which redraw single
// tiles. Without a board the surface stays blank.
Surface BoundaryInterface::build_aura_surf() {
  Surface surf = engine::create_surface({width_ * OVERLAY_TILE, height_ * OVERLAY_TILE}, true);
  if (!game_.board) return surf;
  const bool aura_los = db().constants.is_on("aura_los");
  for (const auto& [key, aura] : registered_auras_) {
    const std::shared_ptr<UnitObject> unit = game_.get_unit(key.first);
    if (!unit) continue;
    // The skill is looked up again on the unit, so an aura whose unit or skill has gone is skipped
    // even while still registered.
    std::shared_ptr<SkillObject> skill;
    for (const auto& held : unit->skills())
      if (held->nid == key.second) skill = held;
    if (!skill || !skill->subskill) continue;
    std::set<Point> tiles = game_.board->get_aura_positions(*skill->subskill);
    // The set takes the origin in whether or not the board's positions already hold it.
    tiles.insert(aura.origin);
    std::vector<Point> shown(tiles.begin(), tiles.end());
    if (aura_los) {
      // The range registered with the aura is used only when the skill gives no shape range of its
      // own.
      const int range = skill_system::get_max_shape_range(*skill).value_or(aura.range);
      shown = line_of_sight({aura.origin}, shown, range);
    }
    const Surface& square = color_square(aura.color);
    for (const Point& pos : shown) engine::blit(surf, square, {pos.x * OVERLAY_TILE, pos.y * OVERLAY_TILE});
  }
  return surf;
}

bool BoundaryInterface::ready_aura_surf() {
  // The old picture is dropped here and rebuilt below only if auras remain. While frozen it stays
  // in use and the flag waits.
  if (should_reset_aura_surf && !frozen) {
    aura_surf_ = Surface();
    should_reset_aura_surf = false;
  }
  // With no aura registered the overlay is blank: neither built nor drawn.
  if (!aura_surf_ && registered_auras_.empty()) return false;
  if (!aura_surf_) aura_surf_ = build_aura_surf();
  return true;
}

void BoundaryInterface::draw_auras(Surface& surf, engine::Rect cull) {
  if (ready_aura_surf()) cut_onto(surf, aura_surf_, cull);
}

// Decides one cover per tile and compares it with what was last drawn. A tile in vision gets none;
// one out of vision gets the known or unknown picture, depending on its terrain.
void BoundaryInterface::update_fog_surf() {
  // As the threat overlay: made once, then only tiles whose cover changed
  // are redrawn.
  if (!fog_of_war_surf_) {
    fog_of_war_surf_ = engine::create_surface({width_ * OVERLAY_TILE, height_ * OVERLAY_TILE}, true);
    fog_cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kFogNone);
  }
  should_reset_fog_ = false;
  const Surface known = game_.board ? sprites().get("bg_fow_tile", "") : Surface();
  const Surface unknown = game_.board ? sprites().get("bg_black_tile", "") : Surface();
  // The level's fog settings are read once for the whole pass.
  const std::optional<GameBoard::VisionSettings> vision =
      game_.board ? std::optional(game_.board->vision_settings()) : std::nullopt;
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      const Point pos{x, y};
      std::uint8_t cover = kFogNone;
      if (vision && !game_.board->in_vision(pos, *vision)) {
        cover = game_.board->terrain_known(pos, false, *vision) ? kFogKnown : kFogUnknown;
        // A cover whose picture is missing is stored as none, so fog_cells_ tells what is really
        // on the surface.
        if ((cover == kFogKnown ? known : unknown).empty()) cover = kFogNone;
      }
      std::uint8_t& drawn = fog_cells_[tile_index(pos)];
      if (drawn == cover) continue;
      drawn = cover;
      // Cleared even when a new cover follows, since the old one would show through wherever the
      // new picture is not opaque.
      engine::fill(fog_of_war_surf_, engine::Color{0, 0, 0, 0}, engine::Rect{x * OVERLAY_TILE, y * OVERLAY_TILE, OVERLAY_TILE, OVERLAY_TILE});
      if (cover != kFogNone) engine::blit(fog_of_war_surf_, cover == kFogKnown ? known : unknown, {x * OVERLAY_TILE, y * OVERLAY_TILE});
    }
  }
}

// Does not look at frozen, so the fog keeps up with vision while a unit walks. When fog is not
// shown the flag is left as it is, and a pending update is made once fog returns.
bool BoundaryInterface::ready_fog_surf() {
  if (!fog_shown()) return false;
  if (!fog_of_war_surf_ || should_reset_fog_) update_fog_surf();
  return true;
}

void BoundaryInterface::draw_fog_of_war(Surface& surf, engine::Rect cull) {
  if (ready_fog_surf()) cut_onto(surf, fog_of_war_surf_, cull);
}

}  // namespace qv
