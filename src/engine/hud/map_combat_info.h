#pragma once
// The combat information window of one fighter on the map: its name, item
// and weapon-triangle arrow, its easing HP bar, and the hit, damage,
// critical and guard figures, in its team's colours. It opens like blinds
// over eight updates, shakes when struck, and carries the skill icons that
// pop up above it. "p1" is the attacker's window, "p2" the defender's (the
// two take opposite sides of the screen), "splash" one that follows a unit.
// The status upkeep shows one in the "splash" placement too.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/combat/map_health_box.h"
#include "engine/graphics/widgets/skill_icon.h"
#include "engine/hud/health_bar.h"

namespace qv {

class ItemObject;
class MapCamera;

namespace hud {

// Hit, damage, critical and guard; each may be empty.
struct CombatStats {
  std::optional<int> hit, mt, crt, grd;
  friend bool operator==(const CombatStats&, const CombatStats&) = default;
};

class MapCombatInfo final : public qv::MapHealthBox {
 public:
  using UnitPtr = std::shared_ptr<UnitObject>;
  using ItemPtr = std::shared_ptr<ItemObject>;
  // What the window reads of the game: the services it draws with, the
  // camera (rows and columns are counted from its corner) and a team's
  // combat colour.
  struct View {
    const Services& services;
    const MapCamera* camera = nullptr;
    std::function<std::string(const UnitObject&)> team_colour;
  };

  static constexpr double blind_speed = 0.125;

  MapCombatInfo(std::string draw_method, UnitPtr unit, ItemPtr item, UnitPtr target,
                std::optional<CombatStats> stats, View view);

  void change_unit(UnitPtr unit, ItemPtr item, UnitPtr target = nullptr, std::optional<CombatStats> stats = {},
                   std::optional<std::string> draw_method = {});
  void reset();
  void fade_in() { blinds = 0; }
  void fade_out() {}
  void shake(int kind);
  void reset_shake();
  void add_skill_icon(std::unique_ptr<widgets::SkillIcon> icon) { skill_icons.push_back(std::move(icon)); }
  void update_stats(const CombatStats& figures);
  int get_time_for_change() const override;
  void force_position_update();
  void determine_position(int width, int height);
  void update() override;
  void draw(Surface& surface) override;

  // The figures rows as they print: hit and damage, then critical and
  // guard (the one-row strip leaves them out); "--" for an empty figure.
  std::vector<std::string> figure_texts() const;

  std::string draw_method;
  std::optional<Point> true_position;
  std::string ordering;  // "left", "right", "middle" or empty
  UnitPtr unit;
  ItemPtr item;
  UnitPtr target;
  CombatStats stats;
  std::unique_ptr<MapCombatHealthBar> hp_bar;
  double blinds = 1;
  std::vector<Point> shake_set;
  Point shake_offset{};
  int current_shake_idx = 0;
  std::vector<std::unique_ptr<widgets::SkillIcon>> skill_icons;

 private:
  Surface window_sprite() const;
  Surface strip_sprite(bool guard) const;
  void build_stats();
  // The window with its name, icon, arrow, bar and figures, drawn afresh
  // each frame into a picture kept between frames.
  const Surface& compose();

  View view_;
  std::string colour_;
  Surface stats_surf_;
  Surface composed_;
  // The item's icon as the icon hooks get it, drawn over each frame.
  Surface given_icon_;
};

}  // namespace hud
}  // namespace qv
