#include "gallery/known_layout_failures.h"

namespace qv::gallery {

const std::vector<KnownLayoutFailure>& known_layout_failures() {
  static const std::vector<KnownLayoutFailure> known = {
  };
  return known;
}

}  // namespace qv::gallery
