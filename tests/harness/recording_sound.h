#pragma once
// RecordingSound: a sound controller that plays nothing and keeps the
// names of the sound effects asked for, in order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/null_sound_controller.h"

namespace qv::test {

class RecordingSound final : public NullSoundController {
 public:
  SamplePtr play_sfx(std::string_view sound, SfxOptions = {}) override {
    played.emplace_back(sound);
    return nullptr;
  }

  std::vector<std::string> played;
};

}  // namespace qv::test
