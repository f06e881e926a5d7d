/*
 * Drives two channels as one: most calls go to both, so the music and battle tracks start, repeat
 * and stop together while their crossfade levels differ. The pair and its song point at each
 * other: set_current_song() stores the link in the song, and clear() or the destructor removes it.
 * battle_mode_ records which track is the audible one and so which way crossfade() goes.
 */
#include "engine/sound/channel_pair.h"

namespace qv {

// Halving nid gives both channels one end event: nid 4 puts the tracks on channels 4 and 5 with
// event 2.
ChannelPair::ChannelPair(int nid, Mixer& mixer, const FrameClock& clock)
    : nid_(nid), channel_("music", nid, nid / 2, mixer, clock), battle_("battle", nid + 1, nid / 2, mixer, clock) {
  battle_.set_crossfade_volume(0.0);
}

ChannelPair::~ChannelPair() {
  // The song may have moved to another pair since, and that link must stay.
  if (current_song_ && current_song_->channel == this) current_song_->channel = nullptr;
}

bool ChannelPair::is_playing() const {
  return is_playing_state(channel_.state()) || is_playing_state(battle_.state());
}

bool ChannelPair::is_fading_out() const { return channel_.state() == ChannelState::fade_out; }

bool ChannelPair::update(RawEventList events, std::int64_t current_time) {
  // Both results are stored first, since || on the calls themselves would skip the battle
  // channel's frame whenever the music channel changed.
  const bool music_changed = channel_.update(events, current_time);
  const bool battle_changed = battle_.update(events, current_time);
  return music_changed || battle_changed;
}

void ChannelPair::set_current_song(const SongPtr& song, int num_plays) {
  if (song) song->channel = this;
  current_song_ = song;
  channel_.set_current_song(song, num_plays);
  battle_.set_current_song(song, num_plays);
}

void ChannelPair::set_num_plays(int num_plays) {
  channel_.set_num_plays(num_plays);
  battle_.set_num_plays(num_plays);
}

void ChannelPair::crossfade() {
  if (battle_mode_) {
    battle_mode_ = false;
    channel_.crossfade_in();
    battle_.crossfade_out();
  } else {
    battle_mode_ = true;
    channel_.crossfade_out();
    battle_.crossfade_in();
  }
}

void ChannelPair::set_fade_in_time(int ms) {
  channel_.set_fade_in_time(ms);
  battle_.set_fade_in_time(ms);
}

void ChannelPair::set_fade_out_time(int ms) {
  channel_.set_fade_out_time(ms);
  battle_.set_fade_out_time(ms);
}

void ChannelPair::fade_in() {
  channel_.fade_in();
  battle_.fade_in();
}

void ChannelPair::fade_out() {
  channel_.fade_out();
  battle_.fade_out();
}

void ChannelPair::pause() {
  channel_.pause();
  battle_.pause();
}

void ChannelPair::resume() {
  channel_.resume();
  battle_.resume();
}

void ChannelPair::stop() {
  channel_.stop();
  battle_.stop();
}

void ChannelPair::set_volume(double volume) {
  channel_.set_volume(volume);
  battle_.set_volume(volume);
}

void ChannelPair::clear() {
  if (current_song_ && current_song_->channel == this) current_song_->channel = nullptr;
  current_song_ = nullptr;
  channel_.clear();
  battle_.clear();
}

}  // namespace qv
