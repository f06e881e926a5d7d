/*
 * Holds the one shared seams object, built on first call.
 */
#include "data/resources/resource_seams.h"

namespace qv {

ResourceSeams& resource_seams() {
  static ResourceSeams seams;
  return seams;
}

}  // namespace qv
