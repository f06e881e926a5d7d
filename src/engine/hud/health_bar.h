#pragma once
// Health bars that ease the shown HP toward a unit's real HP.
//
//   HealthBar           the easing: a change starts a transition lasting
//                       max(time_for_change_min, points x speed) ms.
//   MapHealthBar        the small bar under a unit on the map.
//   MapCombatHealthBar  the bar and figure of a map combat window.
//   CombatHealthBar     the animated duel's rows of blips (40 a row, up to
//                       two rows, overflow colours past 80 HP).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/services.h"
#include "engine/map/unit_health_bar.h"
#include "engine/platform/surface.h"

namespace qv {

class UnitObject;

namespace hud {

class HealthBar {
 public:
  HealthBar(const Services& services, const UnitObject& unit, int time_for_change_min = 200, int speed = 16);
  virtual ~HealthBar() = default;

  virtual void set_hp(int value) { displayed_hp = value; }
  // Advances the easing by the engine clock.
  void update();
  // How long easing to the unit's HP from the shown HP would take; 0 when
  // they agree.
  int pending_time() const;
  const UnitObject& unit() const { return unit_; }

  int displayed_hp;
  int old_hp;
  bool transition_flag = false;
  int time_for_change = 0;
  std::int64_t last_update = 0;

 protected:
  int time_for_change_min;
  int speed;
  // The images and sounds the bar draws and plays.
  const Services& services_;

 private:
  const UnitObject& unit_;
};

// "map_health_outline" at (left, top + 13) and the first int(12 f) + 1
// pixels of "map_health_bar" at (left + 1, top + 14), f the shown share
// of the maximum HP; nothing of the bar at 0.
class MapHealthBar final : public HealthBar, public UnitHealthBar {
 public:
  MapHealthBar(const Services& services, const UnitObject& unit) : HealthBar(services, unit) {}
  void update() override { HealthBar::update(); }
  void draw(Surface& surf, int left, int top) override;
  // The bar's width in pixels for that HP.
  static int bar_width(int hp, int max_hp);
};

// The first int(50 f) pixels of "health_bar" at (25, 22), and the shown HP
// right-aligned to x 22 at y 15 ("number_big2" while easing).
class MapCombatHealthBar final : public HealthBar {
 public:
  MapCombatHealthBar(const Services& services, const UnitObject& unit) : HealthBar(services, unit) {}
  Surface& draw(Surface& surf) const;

  bool display_numbers = true;
};

class CombatHealthBar final : public HealthBar {
 public:
  static constexpr int MAX_HP_PER_BAR = 40;

  CombatHealthBar(const Services& services, const UnitObject& unit) : HealthBar(services, unit, 0, 33) {}

  // Healing eases at 66 ms a point, anything else at 33; the shade phase
  // follows the clock.
  void update(bool skip = false);
  // Plays "HealBoop" while the shown HP climbs, at most once per `speed`.
  void set_hp(int value) override;
  bool big_number() const;
  bool done() const;
  void draw(Surface& surf, int left, int top);

  // One row of blips: how many, how many filled, and the overflow level.
  struct Row {
    int blips = 0;
    int filled = 0;
    int level = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };
  // The rows for the shown HP: one up to 40 maximum HP, else (bottom, top).
  std::vector<Row> rows() const;
  // The figure printed: the shown HP, or "??" above 240.
  std::string figure() const;

  int color_tick = 0;
  std::int64_t heal_sound_update = 0;

 private:
  static constexpr std::size_t SHADES = 6;
  // rows() held in place: the first `count` of `rows`.
  struct Layout {
    std::array<Row, 2> rows{};
    std::size_t count = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
  };
  Layout layout() const;

  // The blips picture of each shade for the rows of `pictured_`, made the
  // first time that shade is drawn; a change of rows drops them all.
  Layout pictured_;
  std::array<Surface, SHADES> shade_pictures_;
};

}  // namespace hud
}  // namespace qv
