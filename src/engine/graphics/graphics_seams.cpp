/*
 * Holds the one GraphicsSeams, built empty on the first call.
 */
#include "engine/graphics/graphics_seams.h"

namespace qv {

GraphicsSeams& graphics_seams() {
  static GraphicsSeams seams;
  return seams;
}

}  // namespace qv
