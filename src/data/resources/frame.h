#pragma once
// Frame: one named cell of a battle-animation sheet: where it lies on the
// sheet and where its top-left corner is drawn on the 240x160 battle screen
// (for the right-hand combatant, before the player's own shifts). Its image
// is cut from the sheet by the first code that draws it.
// Saved form: [nid, [x, y, width, height], [x, y]].

#include <string>

#include "data/resources/image_slot.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

struct Frame {
  std::string nid;
  FrameRect rect;
  Point offset;
  ImageSlot image;

  static Frame restore(const Value& saved);
  Value save() const;
};

}  // namespace qv
