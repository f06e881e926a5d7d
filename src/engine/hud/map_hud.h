#pragma once
// MapHud: the information boxes drawn over every finished frame of the
// battle map: the box of the unit under the cursor, the box of the cursor's
// terrain, the chapter objective, the initiative bar when the project plays
// in initiative order, and the red indicator over a unit an indicator region
// points to. The game makes a new one with each level's controllers, so
// every level, load and return from the overworld starts with an empty HUD.
//
// Positions are pixels of the 240 x 160 screen. The cursor is in the right
// half when its column is greater than the camera's x + 6, and in the top
// half when its row is less than the camera's y + 5.
//
// The unit box slides 20 pixels a frame and is dropped after 10 frames of
// sliding out; the objective box slides 10 pixels a frame and is dropped at
// offset 100; the terrain box changes corner in 66 ms out and 66 ms in.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game/controllers/ui_view.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {
class GameState;
class ItemObject;
class SpriteDict;

class UnitObject;
}  // namespace qv

namespace qv::hud {

enum class TileTransition { Normal, Out, In };

class MapHud : public qv::UIView {
 public:
  // The screens on which the boxes are built, and the unit and terrain
  // boxes drawn.
  static constexpr std::array<std::string_view, 3> legal_states{"free", "prep_formation", "prep_formation_select"};
  // The further screens on which the initiative bar is rebuilt.
  static constexpr std::array<std::string_view, 6> initiative_states{"status_endstep", "turn_change", "ai",
                                                                      "phase_change",   "menu",        "turnwheel"};
  static constexpr int UNIT_SLIDE = 20;
  static constexpr int UNIT_DROP_OFFSET = 200;
  static constexpr int OBJ_SLIDE = 10;
  static constexpr int OBJ_DROP_OFFSET = 100;
  static constexpr std::int64_t TILE_TRANSITION_MS = 66;

  explicit MapHud(GameState& game);

  // The per-frame steps over the finished frame.
  void draw(Surface& surf) override;
  // The terrain box's side tracking; draw() calls it first.
  void update();
  bool get_cursor_right() const;
  bool get_cursor_top() const;
  void remove_unit_display() override { remove_unit_info = true; }

  virtual Surface create_unit_info(const UnitObject& unit);
  // Nothing for a tile whose terrain the database lacks.
  Surface create_tile_info(Point pos);
  Surface create_obj_info();
  Surface create_initiative_info();
  Surface create_indicator_cursor();

  // --- Combat and spell forecasts (attack_forecast.cpp, spell_forecast.cpp,
  // advantage_arrows.cpp). A built window stays until one of the first three
  // drops it, so its figures are those of the moment it was built.
  // Drops the combat window; the next one slides in from offset 80.
  void prepare_attack_info();
  // Drops the spell window (it does not slide).
  void prepare_spell_info();
  // Drops both windows; the next draw rebuilds in place.
  void reset_info();
  Surface& draw_attack_info(Surface& surf, UnitObject& attacker, ItemObject& weapon, UnitObject& defender,
                            UnitObject* a_assist = nullptr, UnitObject* d_assist = nullptr);
  Surface create_attack_info(UnitObject& attacker, ItemObject& weapon, UnitObject& defender, UnitObject* a_assist,
                             UnitObject* d_assist);
  // One advantage or disadvantage arrow at the point, or nothing.
  static Surface& draw_adv_arrows(SpriteDict& sprites, Surface& surf, UnitObject& attacker, UnitObject& defender,
                                  ItemObject* weapon, ItemObject* def_weapon, Point topleft);

  Surface& draw_spell_info(Surface& surf, UnitObject& attacker, ItemObject& spell, UnitObject& defender);
  Surface create_spell_info(UnitObject& attacker, ItemObject& spell, UnitObject& defender);

  // The bobbing path of the attack-count marks, by the shared x2 counter.
  static constexpr std::array<int, 18> x_positions{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 5, 4, 3, 2, 1};
  static constexpr std::array<int, 18> y_positions{0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0, 0};
  static constexpr int ATTACK_INFO_SLIDE = 20;
  static constexpr int ATTACK_INFO_START_OFFSET = 80;

  // --- Trade preview (trade_preview.cpp).
  // The window of the unit's items, away from the cursor, with its
  // "passive" map image; `ignore` holds one flag per item (missing flags
  // are false) for items drawn greyed. Answers `surf`.
  Surface& draw_trade_preview(UnitObject& unit, Surface& surf, const std::vector<bool>& ignore = {}) const;

  Surface unit_info_disp;
  Surface tile_info_disp;
  Surface obj_info_disp;
  Surface initiative_info_disp;
  int unit_info_offset = 0;
  int obj_info_offset = 0;
  bool remove_unit_info = true;
  bool prev_unit_info_top = false;
  bool obj_top = false;
  bool cursor_right = false;
  TileTransition tile_transition_state = TileTransition::Normal;
  double tile_progress = 0.0;
  std::int64_t tile_last_update = 0;
  std::optional<Point> current_tile_pos;
  Surface indicator_cursor;
  Surface attack_info_disp;
  Surface spell_info_disp;
  int attack_info_offset = 0;

 protected:
  // The text of the unit box's name: its name, else its class name and level.
  std::string unit_name(const UnitObject& unit) const;
  // A copy of "unit_info_bg" with the "_ui_suffix" game variable appended.
  Surface unit_info_background() const;
  // The faction icon or small portrait at the point.
  void draw_unit_face(Surface& surf, const UnitObject& unit, Point topleft) const;
  // The "health_bar2_bg" at `bg` and its filled part at `fill`.
  void draw_health_bar(Surface& surf, const UnitObject& unit, Point bg, Point fill) const;

  GameState& game_;

 private:
  bool in_legal_state() const;
  bool in_initiative_state() const;
  std::optional<std::string> top_state() const;
  Point cursor_pos() const;
  // Whether the initiative bar is wanted and the tracker draws it.
  bool initiative_drawn() const;
  void update_unit_box();
  void draw_indicator(Surface& surf);
  void update_objective_box();
  void update_initiative_bar();
  void draw_unit_box(Surface& surf);
  void draw_tile_box(Surface& surf);
  void draw_objective_box(Surface& surf);
  // The objective text with its brace expressions evaluated; a failing
  // expression shows "??" and its message is logged once per level.
  std::string evaluated_objective(const std::string& text);

  // The objective box built from `evaluated` (the text with its
  // expressions evaluated).
  Surface build_obj_info(const std::string& evaluated);

  std::set<std::string> objective_errors_;
  std::set<std::string> missing_terrains_;
  // What the kept boxes were built from: a box is rebuilt only when the
  // evaluated objective text, or the tile, its terrain or its destructible
  // unit's HP, changes.
  std::string obj_info_text_;
  struct TileBoxSource {
    Point pos;
    std::string terrain_nid;
    const UnitObject* tile_unit = nullptr;
    int tile_hp = 0;
    bool operator==(const TileBoxSource&) const = default;
  };
  std::optional<TileBoxSource> tile_info_source_;
};

}  // namespace qv::hud
