#pragma once
// One music channel of the mixer and its fade state machine.
//
// The channel plays one track of its current song ("music": the intro once,
// then the main track; "battle": the battle variant) as single passes;
// repetition comes from starting the next pass when the mixer's end notice
// arrives. Its heard volume is crossfade level x fade level x music volume.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/sound/song_object.h"
#include "engine/sound/sound_events.h"

namespace qv {

class Mixer;

// The engine frame time in milliseconds.
using FrameClock = std::function<std::int64_t()>;

enum class ChannelState { stopped, playing, paused, fade_in, fade_out, crossfade_in, crossfade_out };

// playing, crossfade_out, fade_in and crossfade_in; fade_out is not.
bool is_playing_state(ChannelState state);
const char* channel_state_name(ChannelState state);

class Channel {
 public:
  // `mixer` and `clock` must outlive the channel.
  // `end_event` is the music pair whose end notices this channel obeys.
  Channel(std::string name, int nid, int end_event, Mixer& mixer, const FrameClock& clock);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // One frame: restarts on end notices, advances fades. True when the state
  // changed in a way the controller acts on (a fade-out or fade-in ended).
  bool update(RawEventList events, std::int64_t current_time);

  void set_current_song(SongPtr song, int num_plays = -1);
  void set_num_plays(int num_plays) { num_plays_ = num_plays; }
  // Fade times never go below 1 ms.
  void set_fade_in_time(int ms);
  void set_fade_out_time(int ms);

  void clear();
  void fade_in();
  void fade_out();
  void crossfade_in();
  void crossfade_out();
  void pause();
  void resume();
  void stop();
  // Whether the mixer channel is busy (a paused one counts).
  bool is_playing() const;
  // Sets the music volume handed down by the controller and applies it.
  void set_volume(double volume);
  // Sets the crossfade level and applies it.
  void set_crossfade_volume(double volume);

  const std::string& name() const { return name_; }
  int nid() const { return nid_; }
  int end_event() const { return end_event_; }
  double local_volume() const { return local_volume_; }
  double crossfade_volume() const { return crossfade_volume_; }
  double global_volume() const { return global_volume_; }
  // The product of the three levels, within 0..1.
  double effective_volume() const;
  const SongPtr& current_song() const { return current_song_; }
  bool played_intro() const { return played_intro_; }
  int num_plays() const { return num_plays_; }
  ChannelState state() const { return state_; }
  ChannelState last_state() const { return last_state_; }
  int fade_in_time() const { return fade_in_time_; }
  int fade_out_time() const { return fade_out_time_; }

 private:
  void start_next_play();
  void apply_volume();
  std::int64_t now() const { return clock_(); }

  std::string name_;
  int nid_;
  int end_event_;
  Mixer& mixer_;
  const FrameClock& clock_;

  double local_volume_ = 0.0;
  double crossfade_volume_ = 1.0;
  double global_volume_ = 0.0;
  SongPtr current_song_;
  bool played_intro_ = false;
  int num_plays_ = -1;  // -1: without end; 0: none left
  ChannelState state_ = ChannelState::stopped;
  // What a finished fade-out leads to: `playing` pauses, anything else stops.
  ChannelState last_state_ = ChannelState::stopped;
  std::int64_t last_update_ = 0;
  std::int64_t last_play_ = 0;
  int fade_in_time_ = 400;
  int fade_out_time_ = 400;
};

}  // namespace qv
