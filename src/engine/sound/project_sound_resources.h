#pragma once
// The sound files of the loaded project, looked up in its music and
// sound-effect catalogs at the time of each request.

#include <memory>

#include "engine/sound/sound_resources.h"

namespace qv {

std::shared_ptr<const SoundResources> project_sound_resources();

}  // namespace qv
