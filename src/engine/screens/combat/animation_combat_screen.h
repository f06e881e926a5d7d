#pragma once
// AnimationCombatScreen: the picture of the animated duel. At the duel's
// construction it prepares the name tags, the two bars with the item names,
// the platforms of the fighters' terrain and the battle background; each
// frame it draws the stage, the fighters (the acting side in front), the
// skill icons, the damage numbers and the interface layer (health bars,
// item icons, figures, guard gauges, name tags), then the flash and the
// arena's black cover.

#include <optional>
#include <string>

#include "engine/platform/surface.h"

namespace qv {

class AnimationCombat;

class AnimationCombatScreen {
 public:
  // Name tags, bars, platforms and background of the duel.
  void paint(AnimationCombat& duel);
  // One frame over the battle map the combat screen has drawn.
  void draw(AnimationCombat& duel, Surface& surface);

 private:
  void draw_battle_anims(AnimationCombat& duel, Surface& surface, Point shake, int left_offset, int right_offset);
  void draw_interface(AnimationCombat& duel, Surface& surface);

  // An item's icon as cut for its icon reference, and the copy of it the
  // item's icon hooks get each frame (a hook may draw on what it is given).
  struct ItemIcon {
    std::string icon_nid;
    Point icon_index;
    Surface cut;
    Surface given;
  };

  Surface left_name_;
  Surface right_name_;
  Surface lp_name_;
  Surface rp_name_;
  Surface left_bar_;
  Surface right_bar_;
  Surface black_cover_;
  Surface interface_;  // the frame's interface layer, reused
  // The bars of the frame (a copy of the painted bar with the health, item
  // and figures drawn on it), reused.
  Surface left_work_;
  Surface right_work_;
  ItemIcon left_icon_;
  ItemIcon right_icon_;
};

}  // namespace qv
