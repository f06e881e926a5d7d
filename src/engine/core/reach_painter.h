#pragma once
// The map highlight's painting of where a unit can strike: the tiles its
// weapons (spells) reach, as the action menu's Attack (Spells) shows them.
// Kept apart from MapHighlights so the interface every screen sees stays
// as it is; the game's highlight offers it (MapHighlights::reach_painter)
// when it paints on a real map.

#include <set>

#include "utilities/types.h"

namespace qv {

class ReachPainter {
 public:
  // `light`: the paler colours of a unit only hovered over.
  virtual void display_possible_attacks(const std::set<Point>& valid_attacks, bool light = false) = 0;
  virtual void display_possible_spell_attacks(const std::set<Point>& valid_attacks, bool light = false) = 0;
  // Clears every highlight, before a strike is shown alone.
  virtual void remove_all_highlights() = 0;

 protected:
  ~ReachPainter() = default;
};

}  // namespace qv
