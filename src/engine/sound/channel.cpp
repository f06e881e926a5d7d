/*
 * Runs one mixer channel as a state machine driven by frame time. Calls such as fade_in() or
 * pause() set a state; update() then moves the fade level each frame and sends the product of
 * three levels to the mixer. Tracks repeat because update() answers end notices with
 * start_next_play(), which counts the plays down. state_ says what runs now, while last_state_
 * decides whether a finished fade-out pauses or stops and whether the next fade-in resumes or
 * starts anew.
 */
#include "engine/sound/channel.h"

#include <algorithm>
#include <utility>

#include "engine/sound/mixer.h"
#include "utilities/logging.h"

namespace qv {

namespace {
// A notice this soon after a start belongs to the play that start cut short
// (or repeats a notice already handled this frame).
constexpr std::int64_t END_NOTICE_GRACE_MS = 32;

// The setters keep the duration at 1 or more, so this never divides by zero. With a 400 ms fade,
// 100 ms elapsed gives 0.25, which a fade-out turns into a level of 0.75.
double fade_progress(std::int64_t elapsed, int duration) {
  return std::clamp(static_cast<double>(elapsed) / static_cast<double>(duration), 0.0, 1.0);
}
}  // namespace

bool is_playing_state(ChannelState state) {
  return state == ChannelState::playing || state == ChannelState::crossfade_out ||
         state == ChannelState::fade_in || state == ChannelState::crossfade_in;
}

const char* channel_state_name(ChannelState state) {
  switch (state) {
    case ChannelState::stopped: return "stopped";
    case ChannelState::playing: return "playing";
    case ChannelState::paused: return "paused";
    case ChannelState::fade_in: return "fade_in";
    case ChannelState::fade_out: return "fade_out";
    case ChannelState::crossfade_in: return "crossfade_in";
    case ChannelState::crossfade_out: return "crossfade_out";
  }
  return "";
}

Channel::Channel(std::string name, int nid, int end_event, Mixer& mixer, const FrameClock& clock)
    : name_(std::move(name)), nid_(nid), end_event_(end_event), mixer_(mixer), clock_(clock) {}

bool Channel::update(RawEventList events, std::int64_t current_time) {
  if (is_playing_state(state_)) {
    for (const engine::RawEvent& event : events) {
      if (is_end_notice(event, end_event_) && current_time - last_play_ > END_NOTICE_GRACE_MS)
        start_next_play();
    }
  }

  if (state_ == ChannelState::fade_out || state_ == ChannelState::crossfade_out) {
    const double progress = fade_progress(current_time - last_update_, fade_out_time_);
    if (state_ == ChannelState::fade_out)
      local_volume_ = 1.0 - progress;
    else
      crossfade_volume_ = 1.0 - progress;
    apply_volume();
    if (progress >= 1.0) {
      if (state_ == ChannelState::fade_out) {
        QV_DEBUG("Channel {} finished fading out", nid_);
        if (last_state_ == ChannelState::playing) {
          mixer_.pause(nid_);
          state_ = last_state_ = ChannelState::paused;
        } else {
          // last_state_ is left alone: a channel paused before the fade-out still reads paused
          // there, so the next fade_in() resumes it.
          state_ = ChannelState::stopped;
        }
        return true;
      }
      // A finished crossfade-out keeps playing in silence so that both tracks stay in step;
      // update() does not report it.
      state_ = last_state_ = ChannelState::playing;
    }
  }

  if (state_ == ChannelState::fade_in || state_ == ChannelState::crossfade_in) {
    const double progress = fade_progress(current_time - last_update_, fade_in_time_);
    if (state_ == ChannelState::fade_in)
      local_volume_ = progress;
    else
      crossfade_volume_ = progress;
    apply_volume();
    if (progress >= 1.0) {
      state_ = last_state_ = ChannelState::playing;
      return true;
    }
  }
  return false;
}

void Channel::set_current_song(SongPtr song, int num_plays) {
  current_song_ = std::move(song);
  num_plays_ = num_plays;
  played_intro_ = false;
}

void Channel::set_fade_in_time(int ms) { fade_in_time_ = std::max(ms, 1); }
void Channel::set_fade_out_time(int ms) { fade_out_time_ = std::max(ms, 1); }

void Channel::clear() {
  mixer_.halt(nid_);
  current_song_ = nullptr;
  num_plays_ = 0;
  played_intro_ = false;
  state_ = last_state_ = ChannelState::stopped;
}

void Channel::fade_in() {
  if (last_state_ == ChannelState::paused)
    mixer_.resume(nid_);
  else if (last_state_ == ChannelState::stopped)
    start_next_play();
  // After a resume the channel may be empty: end notices are ignored during a fade-out, so a pass
  // that ran out then was not followed by another. A new one starts here.
  if (!mixer_.is_busy(nid_)) start_next_play();
  last_state_ = ChannelState::playing;
  state_ = ChannelState::fade_in;
  last_update_ = now();
}

// A crossfade under way is snapped to its end first, since state_ can hold just one fade;
// last_state_ then makes the fade-out end in a pause.
void Channel::fade_out() {
  if (state_ == ChannelState::crossfade_out) {
    set_crossfade_volume(0.0);
    last_state_ = ChannelState::playing;
  } else if (state_ == ChannelState::crossfade_in) {
    set_crossfade_volume(1.0);
    last_state_ = ChannelState::playing;
  }
  state_ = ChannelState::fade_out;
  last_update_ = now();
}

void Channel::crossfade_in() {
  last_state_ = ChannelState::playing;
  state_ = ChannelState::crossfade_in;
  last_update_ = now();
}

void Channel::crossfade_out() {
  last_state_ = ChannelState::playing;
  state_ = ChannelState::crossfade_out;
  last_update_ = now();
}

void Channel::pause() {
  mixer_.pause(nid_);
  state_ = last_state_ = ChannelState::paused;
}

void Channel::resume() {
  mixer_.resume(nid_);
  state_ = last_state_ = ChannelState::playing;
}

// Unlike clear(), this keeps the song and its remaining plays; the next fade-in starts it over
// from the intro.
void Channel::stop() {
  mixer_.halt(nid_);
  played_intro_ = false;
  state_ = last_state_ = ChannelState::stopped;
}

bool Channel::is_playing() const { return mixer_.is_busy(nid_); }

void Channel::set_volume(double volume) {
  global_volume_ = volume;
  apply_volume();
}

void Channel::set_crossfade_volume(double volume) {
  crossfade_volume_ = volume;
  apply_volume();
}

double Channel::effective_volume() const {
  return std::clamp(crossfade_volume_ * local_volume_ * global_volume_, 0.0, 1.0);
}

void Channel::apply_volume() { mixer_.set_channel_volume(nid_, effective_volume()); }

void Channel::start_next_play() {
  last_play_ = now();
  if (num_plays_ == 0) {
    state_ = last_state_ = ChannelState::stopped;
    return;
  }
  // Each pass uses up one play, the intro included: 2 plays of a song with an intro give the
  // intro, then the main track, and the next end notice stops the channel. A negative count never
  // goes down, so the track repeats without end.
  if (num_plays_ > 0) --num_plays_;
  if (!current_song_) return;
  if (name_ == "battle") {
    if (current_song_->battle) {
      mixer_.play(nid_, current_song_->battle, 0);
      apply_volume();
    }
    return;
  }
  if (current_song_->intro && !played_intro_) {
    mixer_.play(nid_, current_song_->intro, 0);
    played_intro_ = true;
  } else {
    mixer_.play(nid_, current_song_->song, 0);
  }
  apply_volume();
}

}  // namespace qv
