/*
 * Turns the packaging definition into a run-time answer, unpackaged by default.
 */
#include "utilities/build_info.h"

#ifndef QV_PACKAGED_BUILD
#define QV_PACKAGED_BUILD 0
#endif

namespace qv {

bool is_editor_engine_built_version() {
  return QV_PACKAGED_BUILD != 0;
}

}  // namespace qv
