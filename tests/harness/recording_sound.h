#pragma once
// RecordingSound: a sound controller that plays nothing and keeps the
// names of the sound effects and of the songs faded in, in order.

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

  SongPtr fade_in(std::string_view song, FadeInOptions = {}) override {
    songs.emplace_back(song);
    return nullptr;
  }

  std::vector<std::string> played;
  std::vector<std::string> songs;
};

}  // namespace qv::test
