/*
 * Builds a sound lookup from two lambdas that call resources() each time they run, so no catalog
 * pointer is captured.
 */
#include "engine/sound/project_sound_resources.h"

#include "data/resources/resources.h"
#include "engine/sound/catalog_sound_resources.h"

namespace qv {

std::shared_ptr<const SoundResources> project_sound_resources() {
  return std::make_shared<CatalogSoundResources>([] { return &resources().music; },
                                                 [] { return &resources().sfx; });
}

}  // namespace qv
