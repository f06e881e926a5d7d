#pragma once
// SoundController: what every part of the game calls to play music by song
// nid and sound effects by effect nid (reached through get_sound_thread()).
// Two controllers implement it: DefaultSoundController, and
// NullSoundController, which answers every call silently when audio cannot
// start.
//
// Optional arguments come in small option structs, named at the call site,
// so no caller depends on the position of an optional argument:
//   sound.play_sfx("Select 5");
//   sound.play_sfx("Experience Gain", {.loop = true});
//   sound.play_sfx("Map_Step_Infantry1", {.volume = 0.4});
//   sound.fade_in("Theme", {.fade_in = 0, .from_start = true});
//   sound.battle_fade_in("Battle", {.from_start = false});
// Fade times are milliseconds.

#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/song_object.h"
#include "engine/sound/sound_events.h"
#include "engine/sound/sound_resources.h"

namespace qv {

inline constexpr int DEFAULT_FADE_TIME_MS = 400;

struct SfxOptions {
  bool loop = false;    // repeat until stop_sfx
  double volume = 1.0;  // multiplied with the effect volume, held within 0..1
};

struct FadeInOptions {
  int num_plays = -1;                 // plays to start, intro included; -1 without end
  int fade_in = DEFAULT_FADE_TIME_MS;  // fade-out of what plays, then fade-in of the song
  bool from_start = false;            // a song already on the stack starts over
};

struct BattleFadeInOptions {
  int fade = DEFAULT_FADE_TIME_MS;
  bool from_start = true;
};

class SoundController {
 public:
  virtual ~SoundController() = default;

  // Volumes.
  virtual void mute() = 0;
  virtual void lower() = 0;
  virtual void unmute() = 0;
  virtual double get_music_volume() const = 0;
  virtual void set_music_volume(double volume) = 0;
  virtual double get_sfx_volume() const = 0;
  virtual void set_sfx_volume(double volume) = 0;

  // Music.
  virtual void clear() = 0;
  virtual void fade_clear(int fade_out = DEFAULT_FADE_TIME_MS) = 0;
  virtual void fade_to_stop(int fade_out = DEFAULT_FADE_TIME_MS) = 0;
  virtual void fade_to_pause(int fade_out = DEFAULT_FADE_TIME_MS) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void stop() = 0;
  virtual bool is_playing() const = 0;
  // The song, or null when it does not exist (or, for fade_in, is already
  // the current song). Where songs decode in the background, fade_in of a
  // song not decoded yet gives a stand-in holding only its nid: the song
  // starts at the first update that finds it decoded, unless another change
  // of the music comes first.
  virtual SongPtr fade_in(std::string_view next_song, FadeInOptions options = {}) = 0;
  virtual void fade_back(int fade_out = DEFAULT_FADE_TIME_MS) = 0;
  virtual SongPtr battle_fade_in(std::string_view next_song, BattleFadeInOptions options = {}) = 0;
  virtual void battle_fade_back(const SongPtr& song, bool from_start = true) = 0;
  virtual bool crossfade(int fade = DEFAULT_FADE_TIME_MS) = 0;
  virtual SongPtr get_current_song() const = 0;
  // Once a frame, with the frame's raw events.
  virtual void update(RawEventList events) = 0;

  // Sound effects: the effect's sample, or null when the project has no
  // such effect (nothing heard, nothing logged).
  virtual SamplePtr play_sfx(std::string_view sound, SfxOptions options = {}) = 0;
  virtual SamplePtr stop_sfx(std::string_view sound) = 0;

  // Caches.
  // The songs of these nids with their files, looked up on the main thread
  // for load_songs.
  virtual std::vector<SongSource> song_sources(const std::vector<std::string>& nids) const = 0;
  // Loads the songs into the music cache from the files given; safe on a
  // worker thread, which never reads the project's records.
  virtual void load_songs(const std::vector<SongSource>& songs) = 0;
  // Has these songs decoded ahead of their use, in the background where the
  // controller has a loader of its own (else at once). Main thread only.
  virtual void preload_songs(const std::vector<std::string>& nids) { load_songs(song_sources(nids)); }
  // Whether a song is still being decoded (a song waited for that is in
  // starts at the next update).
  virtual bool songs_loading() const { return false; }
  virtual void flush(bool should_interrupt_current_song = true) = 0;
  virtual void reset() = 0;
};

}  // namespace qv
