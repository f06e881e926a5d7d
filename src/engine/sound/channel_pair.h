#pragma once
// The two mixer channels of one song: the normal track on channel `nid` and
// the battle variant on `nid` + 1, started together and restarted together
// by their shared end notice, so the battle track can be crossfaded in and
// out while both keep their place.

#include <cstdint>

#include "engine/sound/channel.h"

namespace qv {

class ChannelPair {
 public:
  // Both channels obey the end notices of pair nid / 2.
  ChannelPair(int nid, Mixer& mixer, const FrameClock& clock);
  ~ChannelPair();
  ChannelPair(const ChannelPair&) = delete;
  ChannelPair& operator=(const ChannelPair&) = delete;

  // Either channel in a playing state.
  bool is_playing() const;
  // The music channel is fading out (the battle channel is not looked at).
  bool is_fading_out() const;
  bool update(RawEventList events, std::int64_t current_time);

  void set_current_song(const SongPtr& song, int num_plays = -1);
  void set_num_plays(int num_plays);
  // Swaps to the battle track, or back when already swapped.
  void crossfade();

  void set_fade_in_time(int ms);
  void set_fade_out_time(int ms);
  void fade_in();
  void fade_out();
  void pause();
  void resume();
  void stop();
  void set_volume(double volume);
  // Unlinks and forgets the song and clears both channels; the battle mode
  // and both crossfade levels stay as they are.
  void clear();

  int nid() const { return nid_; }
  Channel& channel() { return channel_; }
  Channel& battle() { return battle_; }
  const Channel& channel() const { return channel_; }
  const Channel& battle() const { return battle_; }
  bool battle_mode() const { return battle_mode_; }
  const SongPtr& current_song() const { return current_song_; }

 private:
  int nid_;
  Channel channel_;
  Channel battle_;
  bool battle_mode_ = false;
  SongPtr current_song_;
};

}  // namespace qv
