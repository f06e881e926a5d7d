/*
 * Animates and draws one fighter's window. change_unit() sets the fighters and starts the opening;
 * update() advances the opening and, once that is complete, the shake and the HP bar; draw() has
 * compose() paint the whole picture and then shows a band of it at `true_position`. The strip of
 * figures is kept in `stats_surf_`, so code that changes `stats` must empty it, as update_stats()
 * does. The position is also kept until cleared, except for "splash", which is placed again on
 * each draw.
 */
#include "engine/hud/map_combat_info.h"

#include <algorithm>
#include <random>

#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/hud_text.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_copy.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"
#include "utilities/cosmetic_random.h"

namespace qv::hud {

namespace {

constexpr int kArrowW = 7;
constexpr int kArrowH = 10;
// The gem rests on the box's top edge, its lowest pixel two rows above the
// name's ink (3 rows into the box): a long name runs under the gem's
// column.
constexpr int kGemRise = 9;

// The shake patterns, one offset per update; kind 3 is drawn anew.
std::vector<Point> shake_pattern(int kind) {
  // The patterns end on {0, 0} because update() leaves the last offset in force: the window must
  // finish back in its place.
  switch (kind) {
    case 1:
      return {{-3, -3}, {0, 0}, {3, 3}, {0, 0}};
    case 2:
      return {{3, 3}, {0, 0}, {0, 0}, {3, 3}, {-3, -3}, {3, 3}, {-3, -3}, {0, 0}};
    case 3: {
      CosmeticStream& stream = cosmetic_random();
      // Both bounds are included, so offsets run from -4 to 4; sixteen of them and the closing
      // rest take 17 updates.
      std::uniform_int_distribution<int> offset(-4, 4);
      std::vector<Point> out;
      for (int i = 0; i < 16; ++i) out.push_back({offset(stream), offset(stream)});
      out.push_back({0, 0});
      return out;
    }
    case 4:
      return {{-1, -1}, {0, 0}, {1, 1}, {0, 0}};
    default:
      return {};
  }
}

// Falls back to the blue picture when the colour has none. The result may still be empty, so
// callers test it before use.
Surface coloured(SpriteDict& sprites, const std::string& base, const std::string& colour) {
  if (Surface found = sprites.get(base + colour, "")) return found;
  return sprites.get(base + "blue", "");
}

}  // namespace

MapCombatInfo::MapCombatInfo(std::string draw_method_, UnitPtr unit_, ItemPtr item_, UnitPtr target_,
                             std::optional<CombatStats> stats_, View view)
    : draw_method(std::move(draw_method_)), view_(std::move(view)) {
  // Clears `unit` first, so that change_unit() sees a new fighter and starts the window closed.
  reset();
  change_unit(std::move(unit_), std::move(item_), std::move(target_), stats_);
}

// Leaves `draw_method`, `view_` and `colour_` alone. With no unit, update() and draw() do nothing
// visible until change_unit() supplies one.
void MapCombatInfo::reset() {
  true_position.reset();
  ordering.clear();
  unit.reset();
  item.reset();
  target.reset();
  stats = {};
  hp_bar.reset();
  blinds = 1;
  reset_shake();
  skill_icons.clear();
  stats_surf_ = Surface();
}

// A null target or empty figures mean "keep the present ones", not "clear them". The kept position
// is dropped only when a placement is given; otherwise the window stays where it was, even for a
// new unit.
void MapCombatInfo::change_unit(UnitPtr new_unit, ItemPtr new_item, UnitPtr new_target,
                                std::optional<CombatStats> new_stats, std::optional<std::string> new_method) {
  if (new_method) {
    draw_method = std::move(*new_method);
    true_position.reset();
  }
  // Must compare before the members are overwritten below. The same fighters again show at once,
  // fully open; a new unit or target replays the opening.
  if (new_unit != unit || (new_target && new_target != target)) fade_in();
  else blinds = 1;
  unit = std::move(new_unit);
  item = std::move(new_item);
  if (new_target) target = std::move(new_target);
  if (new_stats) stats = *new_stats;
  // Made anew even for the same unit, so a bar still easing is discarded with its progress.
  hp_bar = unit ? std::make_unique<MapCombatHealthBar>(view_.services, *unit) : nullptr;
  skill_icons.clear();
  stats_surf_ = Surface();
  colour_ = unit && view_.team_colour ? view_.team_colour(*unit) : std::string("blue");
}

void MapCombatInfo::shake(int kind) {
  shake_set = shake_pattern(kind);
  // Counts from 1, with 0 meaning no shake; an unknown kind has an empty pattern and so starts
  // none.
  current_shake_idx = shake_set.empty() ? 0 : 1;
}

void MapCombatInfo::reset_shake() {
  shake_set.clear();
  shake_offset = {};
  current_shake_idx = 0;
}

void MapCombatInfo::update_stats(const CombatStats& figures) {
  stats = figures;
  stats_surf_ = Surface();
}

int MapCombatInfo::get_time_for_change() const {
  if (!hp_bar) return 0;
  // A change the bar has not begun (the window is still opening) will take
  // the time it asks for once it does.
  return hp_bar->transition_flag ? hp_bar->time_for_change : std::max(hp_bar->time_for_change, hp_bar->pending_time());
}

Surface MapCombatInfo::window_sprite() const { return coloured(view_.services.sprites(), "health_", colour_); }

Surface MapCombatInfo::strip_sprite(bool guard) const {
  return coloured(view_.services.sprites(), guard ? "combat_stats_guard_" : "combat_stats_", colour_);
}

void MapCombatInfo::update() {
  // 0.125 is exact in binary, so eight steps from 0 reach exactly 1 and the test below passes on
  // the eighth. Until then the shake and the HP bar wait, so neither plays out behind a half-open
  // window.
  blinds = std::min(blinds + blind_speed, 1.0);
  if (!unit || blinds < 1) return;
  if (current_shake_idx > 0) {
    shake_offset = shake_set[static_cast<std::size_t>(current_shake_idx - 1)];
    ++current_shake_idx;
    // After the last offset the index returns to 0. For kind 1 it runs 1, 2, 3, 4 and then stops.
    if (current_shake_idx > static_cast<int>(shake_set.size())) current_shake_idx = 0;
  }
  if (hp_bar) hp_bar->update();
}

// Measures the window without its figures strip, the same height draw() passes, so both give the
// same place.
void MapCombatInfo::force_position_update() {
  if (!unit) return;
  const Surface window = window_sprite();
  const engine::Size size = window ? window.get_size() : engine::Size{0, 0};
  determine_position(size.w, size.h);
}

// Works in 16-pixel tiles counted from the camera's corner, with (120, 80) as the screen's centre.
// Sets both `true_position` and `ordering`, which picks the gem's place. `height` is the window's
// without the strip.
void MapCombatInfo::determine_position(int width, int height) {
  const double cam_x = view_.camera ? view_.camera->get_x() : 0;
  const double cam_y = view_.camera ? view_.camera->get_y() : 0;
  if (draw_method == "splash") {
    ordering = "middle";
    if (!unit || !unit->position) {
      true_position = Point{120 - width / 2, 80 - height / 2};
      return;
    }
    // Keeps the window's centre between x = 48 and x = 208 when the unit stands near a side.
    const int column = std::clamp(static_cast<int>(unit->position->x - cam_x), 3, 13);
    int row = static_cast<int>(unit->position->y - cam_y);
    // Below a unit in the upper rows, above one in the lower: rows 2 and 7 both give 4, so the top
    // is at 4 * 16 - 8 = 56.
    row = row < 5 ? row + 2 : row - 3;
    true_position = Point{column * 16 - width / 2, row * 16 - 8};
    return;
  }
  if (!unit || !target || !unit->position || !target->position) {
    true_position = Point{120 - width / 2, 80 - height / 2};
    ordering = "middle";
    return;
  }
  const int x1 = unit->position->x, x2 = target->position->x;
  // The tie is broken differently on purpose of the pair: in one column "p1" goes left and "p2"
  // right, so the two windows do not take the same side.
  const bool left = draw_method == "p1" ? x1 <= x2 : x1 < x2;
  ordering = left ? "left" : "right";
  int x = left ? 120 - width : 120;
  const int r1 = static_cast<int>(unit->position->y - cam_y);
  const int r2 = static_cast<int>(target->position->y - cam_y);
  int y = 0;
  // Both fighters high: go below the lower one. Rows 2 and 3 give (3 + 1) * 16 + 12 = 76.
  if (r1 < 5 && r2 < 5) {
    y = (std::max(r1, r2) + 1) * 16 + 12;
  } else if (r1 >= 5 && r2 >= 5) {
    // Both low: go above the higher one. Rows 6 and 8 with a height of 40 give 96 - 12 - 40 - 13 =
    // 31.
    y = std::min(r1, r2) * 16 - 12 - height - 13;
  } else {
    // One high, one low: use the largest free stretch of rows. Rows 4 and 7 leave 4, 2 and 3, so
    // the window goes above; rows 3 and 5 leave 3, 4 and 2, so it goes below, at (9 - 2) * 16 - 12
    // = 100. A tie for the largest falls through to the last case.
    const int top_gap = std::min(r1, r2);
    const int bottom_gap = 9 - std::max(r1, r2);
    const int middle_gap = std::abs(r1 - r2);
    if (top_gap > bottom_gap && top_gap > middle_gap) {
      y = top_gap * 16 - 12 - height - 13;
    } else if (bottom_gap > top_gap && bottom_gap > middle_gap) {
      y = (9 - bottom_gap / 2) * 16 - 12;
    } else {
      // Here the two windows split by their own unit's row, one in the upper half and one in the
      // lower, and each moves to the side away from its unit: past column 7 it centres on x = 60,
      // else on x = 180.
      y = r1 < 5 ? 40 - height / 2 - 6 : 120 - height / 2 - 6;
      x = (x1 - cam_x) > 7 ? 60 - width / 2 : 180 - width / 2;
      ordering = "middle";
    }
  }
  true_position = Point{x, y};
}

std::vector<std::string> MapCombatInfo::figure_texts() const {
  // An empty `high` means no upper limit, and an empty figure stays empty: a hit of 120 prints
  // "100", damage of -3 prints "0". Guard is printed unclamped.
  const auto clamped = [](std::optional<int> figure, int low, std::optional<int> high) -> std::optional<int> {
    if (!figure) return figure;
    return high ? std::clamp(*figure, low, *high) : std::max(*figure, low);
  };
  std::vector<std::string> out{figure_text(clamped(stats.hit, 0, 100)), figure_text(clamped(stats.mt, 0, {}))};
  if (stats.grd) {
    out.push_back(figure_text(clamped(stats.crt, 0, 100)));
    out.push_back(figure_text(stats.grd));
  }
  return out;
}

void MapCombatInfo::build_stats() {
  const bool guard = stats.grd.has_value();
  // Critical alone does not call for a strip; compose() makes the same test before calling.
  if (!guard && !stats.hit && !stats.mt) {
    stats_surf_ = Surface();
    return;
  }
  stats_surf_ = engine::copy_surface(strip_sprite(guard));
  if (!stats_surf_) return;
  const int width = stats_surf_.get_size().w;
  const std::vector<std::string> texts = figure_texts();
  write(stats_surf_, "number_small2", texts[0], {width / 2 - 1, -2}, HAlignment::RIGHT);
  write(stats_surf_, "number_small2", texts[1], {width - 2, -2}, HAlignment::RIGHT);
  // figure_texts() returns its third and fourth entries just when guard is set, so this test also
  // keeps the indexing in range.
  if (guard) {
    write(stats_surf_, "number_small2", texts[2], {width / 2 - 1, 7}, HAlignment::RIGHT);
    write(stats_surf_, "number_small2", texts[3], {width - 2, 7}, HAlignment::RIGHT);
  }
}

// The returned picture is `composed_` itself, overwritten by the next call.
const Surface& MapCombatInfo::compose() {
  const Surface window = window_sprite();
  const engine::Size size = window ? window.get_size() : engine::Size{0, 0};
  if (!stats_surf_ && (stats.grd || stats.hit || stats.mt)) build_stats();
  const int strip_height = stats_surf_ ? stats_surf_.get_size().h : 0;
  // The size changes when the strip appears or goes, and a new picture is then made. Otherwise the
  // old one is blacked out, so nothing of the last frame shows through.
  const engine::Size wanted{size.w, size.h + strip_height};
  if (!composed_ || composed_.get_size() != wanted)
    composed_ = engine::create_surface(wanted);
  else
    engine::fill(composed_, {0, 0, 0, 255});
  Surface& out = composed_;
  if (window) engine::blit(out, window, {0, 0});
  if (unit) write(out, "text_numbers", unit->name.value_or(unit->nid), {size.w - 4, 3}, HAlignment::RIGHT);
  if (item && unit) {
    ItemObject* target_item = target ? target->get_weapon().get() : nullptr;
    // The hooks get a copy of the kept cut, made into the same picture each
    // frame: a hook may draw on what it is given.
    if (const Surface cut = get_cached_icon(icon_ref(*item)))
      engine::copy_surface_into(cut, given_icon_);
    else
      given_icon_ = Surface();
    const Surface icon = item_system::item_icon_mod(unit.get(), item.get(), target.get(), target_item, given_icon_);
    if (icon) engine::blit(out, icon, {2, 3});
    if (target && truthy(skill_system::check_enemy(*unit, target.get()))) {
      const CombatCalcs& calcs = combat_calcs();
      // The unit's own advantage decides first. Only if that is absent or zero is the second
      // calculation asked, and its sign is turned round: a positive modification there points the
      // arrow down.
      int arrow = 0;  // 1 up, -1 down
      if (const auto bonus = calcs.compute_advantage(*unit, *target, item.get(), target_item, true);
          bonus && bonus->modification != 0)
        arrow = bonus->modification > 0 ? 1 : -1;
      else if (const auto worse = calcs.compute_advantage(*unit, *target, item.get(), target_item, false);
               worse && worse->modification != 0)
        arrow = worse->modification > 0 ? -1 : 1;
      const Surface sheet = view_.services.sprites().get("arrow_advantage", "");
      if (arrow != 0 && sheet) {
        const int frame = animation_counters().arrow_counter.count();
        engine::blit(out, sheet, {11, 7}, engine::Rect{frame * kArrowW, arrow > 0 ? 0 : kArrowH, kArrowW, kArrowH});
      }
    }
  }
  if (hp_bar) hp_bar->draw(out);
  if (stats_surf_) engine::blit(out, stats_surf_, {0, size.h});
  return out;
}

void MapCombatInfo::draw(Surface& surface) {
  if (!unit) return;
  const Surface& picture = compose();
  const engine::Size size = picture.get_size();
  // "splash" is placed again on each draw, so it follows its unit and the camera. The height
  // leaves out the strip, so gaining figures does not shift the window.
  if (!true_position || draw_method == "splash") determine_position(size.w, window_sprite().get_size().h);
  const int height = size.h;
  // The visible band grows from the middle, each row already in its final place: with a height of
  // 56 and `blinds` at 0.25, 14 rows show, starting at 28 - 7 = 21.
  const int start = height / 2 - static_cast<int>(height * blinds) / 2;
  const int shown = static_cast<int>(height * blinds);
  const Point at{true_position->x + shake_offset.x, true_position->y + start + shake_offset.y};
  if (shown > 0) engine::blit(surface, picture, {at.x, at.y}, engine::Rect{0, start, size.w, shown});
  // Waits for the full opening, when `start` is 0 and `at` is the window's real top edge.
  if (blinds >= 1 && !ordering.empty()) {
    const int gem_x = ordering == "left" ? 2 : (ordering == "right" ? 56 : 27);
    if (const Surface gem = coloured(view_.services.sprites(), "combat_gem_", colour_))
      engine::blit(surface, gem, {at.x + gem_x, at.y - kGemRise});
  }
  // The icons advance here, once per draw, not in update(). They use `true_position` without the
  // shake offset, so they hold still while the window shakes; the first sits 16 pixels above the
  // top, later ones 16 lower each.
  for (std::size_t i = 0; i < skill_icons.size(); ++i) {
    skill_icons[i]->update();
    skill_icons[i]->draw(surface, engine::Point{true_position->x + size.w / 2,
                                                true_position->y - 16 + 16 * static_cast<int>(i)});
  }
  // Removed after the loop so the indexes stay valid while drawing; the icons behind a finished
  // one move up a place on the next draw.
  std::erase_if(skill_icons, [](const std::unique_ptr<widgets::SkillIcon>& icon) { return icon->done(); });
}

}  // namespace qv::hud
