/*
 * Reads SDL's tick count relative to the moment of construction and skips waits of zero or less.
 */
#include "engine/platform/time_source.h"

#include <SDL.h>

namespace qv::engine {

SdlTimeSource::SdlTimeSource() : start_(SDL_GetTicks64()) {}

std::int64_t SdlTimeSource::now_ms() { return static_cast<std::int64_t>(SDL_GetTicks64() - start_); }

void SdlTimeSource::sleep_ms(std::int64_t ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace qv::engine
