#pragma once
// ItemDescriptionPanel: the panel beside the weapon choice, item, sub-item
// and unlock menus. For a weapon the unit can use it shows the weapon's
// affinity and the unit's attack, hit, critical chance (attack speed when
// the `crit` constant is off) and avoid with it, each with an arrow that
// compares it with the weapon the unit had equipped when the panel was
// made; for anything else the item's description. The unit's portrait
// stands above it.
//
// The panel picture is 98 x 60: a 96 x 56 window at (2, 4) and the small
// gem at (0, 0). It is built once per item; the arrows, which animate, are
// drawn on a copy each frame. It goes at the bottom-right when the cursor's
// column is greater than the camera's x + 7, else at the bottom-left.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/surface.h"

namespace qv {
class GameState;
class ItemObject;
class UnitObject;
}  // namespace qv

namespace qv::hud {

class ItemDescriptionPanel {
 public:
  static constexpr int WIDTH = 98;
  static constexpr int HEIGHT = 60;

  // Placed by the game's cursor and camera.
  ItemDescriptionPanel(GameState& game, std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  // The menu cursor moved: the new item replaces the old and its picture
  // is dropped.
  void set_item(std::shared_ptr<ItemObject> item);
  // Draws the panel (nothing without an item) and the portrait; answers
  // `surf`.
  Surface& draw(Surface& surf);
  // The description's lines, each wrapped to `width` in font "text".
  static std::vector<std::string> build_lines(const std::string& desc, int width);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  // The unit's equipped weapon when the panel was made.
  std::shared_ptr<ItemObject> reference_item;
  // The built picture without arrows; empty until drawn.
  Surface surf;

 private:
  GameState& game_;
  // The four compared figures with the item, in the order attack, hit,
  // critical chance (or attack speed), avoid.
  std::vector<std::optional<int>> figures(ItemObject& with) const;
  bool usable_weapon() const;
  Surface build() const;
  void draw_figures(Surface& panel) const;
  void draw_description(Surface& panel) const;
  void draw_arrows(Surface& panel) const;
};

}  // namespace qv::hud
