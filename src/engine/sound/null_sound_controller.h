#pragma once
// The controller used when audio cannot start: every operation succeeds and
// does nothing; volumes read 0.0, nothing is playing, crossfade answers true
// and everything else answers nothing. Tests derive from it to record the
// few calls they watch.

#include "engine/sound/sound_controller.h"

namespace qv {

class NullSoundController : public SoundController {
 public:
  void mute() override {}
  void lower() override {}
  void unmute() override {}
  double get_music_volume() const override { return 0.0; }
  void set_music_volume(double) override {}
  double get_sfx_volume() const override { return 0.0; }
  void set_sfx_volume(double) override {}

  void clear() override {}
  void fade_clear(int = DEFAULT_FADE_TIME_MS) override {}
  void fade_to_stop(int = DEFAULT_FADE_TIME_MS) override {}
  void fade_to_pause(int = DEFAULT_FADE_TIME_MS) override {}
  void pause() override {}
  void resume() override {}
  void stop() override {}
  bool is_playing() const override { return false; }
  SongPtr fade_in(std::string_view, FadeInOptions = {}) override { return nullptr; }
  void fade_back(int = DEFAULT_FADE_TIME_MS) override {}
  SongPtr battle_fade_in(std::string_view, BattleFadeInOptions = {}) override { return nullptr; }
  void battle_fade_back(const SongPtr&, bool = true) override {}
  bool crossfade(int = DEFAULT_FADE_TIME_MS) override { return true; }
  SongPtr get_current_song() const override { return nullptr; }
  void update(RawEventList) override {}

  SamplePtr play_sfx(std::string_view, SfxOptions = {}) override { return nullptr; }
  SamplePtr stop_sfx(std::string_view) override { return nullptr; }

  std::vector<SongSource> song_sources(const std::vector<std::string>&) const override { return {}; }
  void load_songs(const std::vector<SongSource>&) override {}
  void flush(bool = true) override {}
  void reset() override {}
};

}  // namespace qv
