#pragma once
// The sound controller with a working mixer.
//
// Music: four channel pairs on mixer channels 0/1, 2/3, 4/5 and 6/7 form the
// channel stack (last = current, first = oldest, reused for a new song) and
// a stack of songs (most recent last) records what to return to. A song that
// is interrupted keeps its pair, paused, and resumes where it stopped when it
// comes back, until its pair is reused for a newer song.
//
// Effects: on channels 8 to 15, the first free one; when all are busy the
// effect is dropped.
//
// Songs: with SongLoading::in_background (the program's controller) a song
// not in the cache yet is decoded by the controller's own loader thread; a
// fade-in of it waits, and the update of the frame that finds it decoded
// starts it. No frame waits for a decode. Any other change of the music
// made meanwhile (a clear, stop, pause, fade-out, fade-back, another
// fade-in, a battle crossfade) drops the wait. Otherwise songs are decoded
// when first asked for, on the caller's thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/channel.h"
#include "engine/sound/channel_pair.h"
#include "engine/sound/global_music_state.h"
#include "engine/sound/music_dict.h"
#include "engine/sound/song_loader.h"
#include "engine/sound/sound_controller.h"
#include "engine/sound/sound_dict.h"

namespace qv {

class SoundResources;

enum class SongLoading { on_first_use, in_background };

class DefaultSoundController final : public SoundController {
 public:
  // Sets the mixer up (16 channels, the first 8 reserved) and builds the
  // four pairs. Throws when the mixer refuses.
  DefaultSoundController(std::unique_ptr<Mixer> mixer, std::shared_ptr<const SoundResources> resources,
                         FrameClock clock, SongLoading loading = SongLoading::on_first_use);
  ~DefaultSoundController() override;
  DefaultSoundController(const DefaultSoundController&) = delete;
  DefaultSoundController& operator=(const DefaultSoundController&) = delete;

  void mute() override;
  void lower() override;
  void unmute() override;
  double get_music_volume() const override { return global_music_volume_; }
  void set_music_volume(double volume) override;
  double get_sfx_volume() const override { return global_sfx_volume_; }
  void set_sfx_volume(double volume) override { global_sfx_volume_ = volume; }

  void clear() override;
  void fade_clear(int fade_out = DEFAULT_FADE_TIME_MS) override;
  void fade_to_stop(int fade_out = DEFAULT_FADE_TIME_MS) override;
  void fade_to_pause(int fade_out = DEFAULT_FADE_TIME_MS) override;
  void pause() override;
  void resume() override;
  void stop() override;
  bool is_playing() const override;
  SongPtr fade_in(std::string_view next_song, FadeInOptions options = {}) override;
  void fade_back(int fade_out = DEFAULT_FADE_TIME_MS) override;
  SongPtr battle_fade_in(std::string_view next_song, BattleFadeInOptions options = {}) override;
  void battle_fade_back(const SongPtr& song, bool from_start = true) override;
  bool crossfade(int fade = DEFAULT_FADE_TIME_MS) override;
  SongPtr get_current_song() const override;
  void update(RawEventList events) override;

  SamplePtr play_sfx(std::string_view sound, SfxOptions options = {}) override;
  SamplePtr stop_sfx(std::string_view sound) override;

  std::vector<SongSource> song_sources(const std::vector<std::string>& nids) const override;
  void load_songs(const std::vector<SongSource>& songs) override;
  void preload_songs(const std::vector<std::string>& nids) override;
  bool songs_loading() const override;
  void flush(bool should_interrupt_current_song = true) override;
  void reset() override;

  // Inspection (tests, the debug console).
  GlobalMusicState state() const { return state_; }
  ChannelPair& current_channel() { return *channel_stack_.back(); }
  const std::vector<std::unique_ptr<ChannelPair>>& channel_stack() const { return channel_stack_; }
  const std::vector<SongPtr>& song_stack() const { return song_stack_; }
  MusicDict& music() { return music_; }
  SoundDict& sfx() { return sfx_; }
  Mixer& mixer() { return *mixer_; }

 private:
  void build();
  void set_state(GlobalMusicState state);
  // Clears the oldest pair and makes it the current one, holding the song.
  void set_next_song(const SongPtr& song, int num_plays, int fade_in);
  void move_pair_to_top(ChannelPair* pair);
  // Starts the song waited for once it is decoded (asks for it again when
  // its request was dropped).
  void start_pending_song();

  struct PendingFadeIn {
    std::string nid;
    FadeInOptions options;
  };

  std::unique_ptr<Mixer> mixer_;
  FrameClock clock_;
  MusicDict music_;
  SoundDict sfx_;
  std::vector<std::unique_ptr<ChannelPair>> channel_stack_;
  std::vector<SongPtr> song_stack_;
  GlobalMusicState state_ = GlobalMusicState::STOPPED;
  double global_music_volume_ = 1.0;
  double global_sfx_volume_ = 1.0;
  // The fade-in waiting for its song's decode.
  std::optional<PendingFadeIn> pending_fade_in_;
  // Last: it decodes into music_, so it goes first.
  std::unique_ptr<SongLoader> loader_;
};

}  // namespace qv
