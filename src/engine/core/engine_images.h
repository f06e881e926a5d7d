#pragma once
// The engine's own images by name (the "sprites" folder beside the
// project) and their translucent copies, as the game model reaches them:
// the rendering layer installs the real registry at start-up; tests install
// images of their own. Until then no image is found.

#include <memory>
#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

class EngineImages {
 public:
  virtual ~EngineImages() = default;
  // The image of that name; an empty surface when there is none.
  virtual Surface get(std::string_view name) const = 0;
  // A copy whose alpha is scaled down by t: 0 unchanged, 1 invisible.
  virtual Surface make_translucent(const Surface& image, double t) const = 0;
};

// Null puts back the stand-in that finds no image.
void install_engine_images(std::shared_ptr<const EngineImages> images);
const EngineImages& engine_images();

}  // namespace qv
