/*
 * Resolves an effect nid to a shared sample: the map first, then the file path, then a decode. No
 * lock guards the map, so calls must not overlap across threads.
 */
#include "engine/sound/sound_dict.h"

#include <exception>
#include <utility>

#include "engine/sound/sound_resources.h"
#include "utilities/logging.h"

namespace qv {

SoundDict::SoundDict(Mixer& mixer, std::shared_ptr<const SoundResources> resources)
    : mixer_(mixer), resources_(std::move(resources)) {}

SamplePtr SoundDict::get(std::string_view nid) {
  if (auto it = sounds_.find(nid); it != sounds_.end()) return it->second;
  const auto path = resources_ ? resources_->sfx_file(nid) : std::nullopt;
  if (!path) return nullptr;
  SamplePtr sample;
  try {
    sample = mixer_.load_sample(*path);
  } catch (const std::exception& error) {
    QV_WARNING("Sound effect '{}' could not be loaded: {}", nid, error.what());
  }
  // A null sample is stored too, which stops a retry until clear().
  sounds_.emplace(std::string(nid), sample);
  return sample;
}

}  // namespace qv
