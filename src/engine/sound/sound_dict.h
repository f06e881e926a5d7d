#pragma once
// SFX: the cache from sound-effect nid to loaded sample, filled on first
// use. An nid without an effect record is not cached and gives nothing
// silently. An effect whose file cannot be loaded is logged once and
// remembered as empty, so it plays nothing instead of ending the frame.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sound/mixer.h"

namespace qv {

class SoundResources;

class SoundDict {
 public:
  SoundDict(Mixer& mixer, std::shared_ptr<const SoundResources> resources);
  SoundDict(const SoundDict&) = delete;
  SoundDict& operator=(const SoundDict&) = delete;

  // The effect's sample, or null.
  SamplePtr get(std::string_view nid);
  void clear() { sounds_.clear(); }

 private:
  Mixer& mixer_;
  std::shared_ptr<const SoundResources> resources_;
  std::map<std::string, SamplePtr, std::less<>> sounds_;
};

}  // namespace qv
