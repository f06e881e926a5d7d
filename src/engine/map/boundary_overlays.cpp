// The three cached overlays of BoundaryInterface: threat zones, auras, fog.

#include <algorithm>
#include <array>
#include <map>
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

constexpr int TILE = 16;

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
  if (!cached.empty()) engine::blit(surf, cached, {0, 0}, cull);
}

}  // namespace

bool BoundaryInterface::fog_shown() const {
  return game_.get_current_fog_info().is_active || (game_.board && !game_.board->fog_region_set().empty());
}

Grid<BoundaryInterface::NidSet> BoundaryInterface::filtered(GridKind mode) const {
  const Grid<NidSet>& grid = grids_[index(mode)];
  if (!fog_shown() || !game_.board) return grid;
  Grid<NidSet> seen(width_, height_, NidSet{});
  std::map<NID, bool> visible;
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      for (const NID& nid : grid.get({x, y})) {
        auto [it, fresh] = visible.try_emplace(nid, false);
        if (fresh) {
          const std::shared_ptr<UnitObject> unit = game_.get_unit(nid);
          it->second = unit && unit->position && game_.board->in_vision(*unit->position);
        }
        if (it->second) seen.get({x, y}).push_back(nid);
      }
    }
  }
  return seen;
}

Surface BoundaryInterface::build_threat_surf() const {
  Surface surf = engine::create_surface({width_ * TILE, height_ * TILE}, true);
  if (!game_.board) return surf;
  const Bounds& bounds = game_.board->bounds();
  const Grid<NidSet> grids[2] = {filtered(GridKind::attack), filtered(GridKind::spell)};
  auto shown_alone = [&](const NidSet& set) {
    return std::any_of(set.begin(), set.end(), [&](const NID& nid) { return displaying_units.contains(nid); });
  };
  for (const ThreatLayer& layer : DRAW_ORDER) {
    if (layer.all_enemies ? !all_on_flag : displaying_units.empty()) continue;
    const Surface image = sprites().get(layer.image, "");
    if (image.empty()) continue;
    const Grid<NidSet>& grid = grids[layer.grid == GridKind::attack ? 0 : 1];
    auto joined = [&](Point pos) {
      if (!bounds.contains(pos)) return false;
      const NidSet& set = grid.get(pos);
      return layer.all_enemies ? !set.empty() : shown_alone(set);
    };
    for (int y = bounds.top; y <= bounds.bottom; ++y) {
      for (int x = bounds.left; x <= bounds.right; ++x) {
        const NidSet& set = grid.get({x, y});
        if (set.empty() || shown_alone(set) == layer.all_enemies) continue;
        const int cell = joined({x, y - 1}) * 8 + joined({x - 1, y}) * 4 + joined({x + 1, y}) * 2 +
                         joined({x, y + 1});
        engine::blit(surf, image, {x * TILE, y * TILE}, engine::Rect{cell * TILE, 0, TILE, TILE});
      }
    }
  }
  return surf;
}

void BoundaryInterface::draw(Surface& surf, engine::Rect cull) {
  if (!draw_flag) return;
  if (should_reset_surf && !frozen) {
    surf_ = Surface();
    should_reset_surf = false;
  }
  if (!surf_) surf_ = build_threat_surf();
  cut_onto(surf, surf_, cull);
}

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
  const std::uint32_t key = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
  auto [it, fresh] = color_squares_.try_emplace(key);
  if (fresh) {
    it->second = engine::create_surface({TILE, TILE}, true);
    engine::fill(it->second, engine::Color{color.r, color.g, color.b, 128});
  }
  return it->second;
}

Surface BoundaryInterface::build_aura_surf() {
  Surface surf = engine::create_surface({width_ * TILE, height_ * TILE}, true);
  if (!game_.board) return surf;
  const bool aura_los = db().constants.is_on("aura_los");
  for (const auto& [key, aura] : registered_auras_) {
    const std::shared_ptr<UnitObject> unit = game_.get_unit(key.first);
    if (!unit) continue;
    std::shared_ptr<SkillObject> skill;
    for (const auto& held : unit->skills())
      if (held->nid == key.second) skill = held;
    if (!skill || !skill->subskill) continue;
    std::set<Point> tiles = game_.board->get_aura_positions(*skill->subskill);
    tiles.insert(aura.origin);
    std::vector<Point> shown(tiles.begin(), tiles.end());
    if (aura_los) {
      const int range = skill_system::get_max_shape_range(*skill).value_or(aura.range);
      shown = line_of_sight({aura.origin}, shown, range);
    }
    const Surface& square = color_square(aura.color);
    for (const Point& pos : shown) engine::blit(surf, square, {pos.x * TILE, pos.y * TILE});
  }
  return surf;
}

void BoundaryInterface::draw_auras(Surface& surf, engine::Rect cull) {
  if (should_reset_aura_surf && !frozen) {
    aura_surf_ = Surface();
    should_reset_aura_surf = false;
  }
  // With no aura registered the overlay is blank: neither built nor drawn.
  if (!aura_surf_ && registered_auras_.empty()) return;
  if (!aura_surf_) aura_surf_ = build_aura_surf();
  cut_onto(surf, aura_surf_, cull);
}

Surface BoundaryInterface::build_fog_surf() const {
  Surface surf = engine::create_surface({width_ * TILE, height_ * TILE}, true);
  if (!game_.board) return surf;
  const Surface known = sprites().get("bg_fow_tile", "");
  const Surface unknown = sprites().get("bg_black_tile", "");
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      const Point pos{x, y};
      if (game_.board->in_vision(pos)) continue;
      const Surface& tile = game_.board->terrain_known(pos, false) ? known : unknown;
      if (!tile.empty()) engine::blit(surf, tile, {x * TILE, y * TILE});
    }
  }
  return surf;
}

void BoundaryInterface::draw_fog_of_war(Surface& surf, engine::Rect cull) {
  if (!fog_shown()) return;
  if (!fog_of_war_surf_) fog_of_war_surf_ = build_fog_surf();
  cut_onto(surf, fog_of_war_surf_, cull);
}

}  // namespace qv
