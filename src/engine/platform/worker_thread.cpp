#include "engine/platform/worker_thread.h"

#include <SDL.h>

namespace qv::engine {

void end_worker_thread() { SDL_TLSCleanup(); }

}  // namespace qv::engine
