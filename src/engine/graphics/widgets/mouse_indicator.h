#pragma once
// MouseIndicator: arrows at the screen edge the mouse is near (within 16
// pixels of the left, right, top or bottom, tested in that order), added
// onto the picture.

#include <optional>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv::widgets {

class MouseIndicator {
 public:
  MouseIndicator();

  // Reads the mouse's position now from the input manager.
  void draw(Surface& surf) const;
  // For a mouse at `mouse` (nothing: no arrow).
  void draw(Surface& surf, std::optional<engine::Point> mouse) const;

 private:
  Surface right_, left_, top_, bottom_;
};

}  // namespace qv::widgets
