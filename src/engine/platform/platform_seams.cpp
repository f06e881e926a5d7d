/*
 * Holds the process's single PlatformSeams, built on the first call.
 */
#include "engine/platform/platform_seams.h"

namespace qv::engine {

PlatformSeams& platform_seams() {
  static PlatformSeams seams;
  return seams;
}

}  // namespace qv::engine
