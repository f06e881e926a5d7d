/*
 * Plays music through a rotating stack of channel pairs and a stack of songs, and effects on the
 * mixer's other channels. The last pair in channel_stack_ is the current one and the front one is
 * reused next. Requests such as fade_in() or fade_back() begin fades and set state_; update(),
 * called each frame, advances the pairs and, when one reports a change, takes the step that state_
 * announces, such as starting the new song after the old has faded. With a loader,
 * pending_fade_in_ holds a request until its song is in music_.
 */
#include "engine/sound/default_sound_controller.h"

#include <algorithm>
#include <utility>

#include "engine/sound/sound_resources.h"
#include "utilities/logging.h"

namespace qv {

DefaultSoundController::DefaultSoundController(std::unique_ptr<Mixer> mixer,
                                               std::shared_ptr<const SoundResources> resources, FrameClock clock,
                                               SongLoading loading)
    : mixer_(std::move(mixer)), clock_(std::move(clock)), music_(*mixer_, resources), sfx_(*mixer_, resources) {
  if (loading == SongLoading::in_background) loader_ = std::make_unique<SongLoader>(music_);
  build();
}

DefaultSoundController::~DefaultSoundController() = default;

// Also run by reset(). Old pairs unlink their songs as they are destroyed. New pairs sit on
// channels 0, 2, 4 and 6, the last being current, and hold music volume 0 until a call such as
// set_music_volume() hands one down.
void DefaultSoundController::build() {
  mixer_->allocate_channels(MIXER_CHANNEL_COUNT);
  mixer_->reserve_channels(MUSIC_CHANNEL_COUNT);
  global_music_volume_ = 1.0;
  global_sfx_volume_ = 1.0;
  channel_stack_.clear();
  for (int pair = 0; pair < MUSIC_PAIR_COUNT; ++pair)
    channel_stack_.push_back(std::make_unique<ChannelPair>(pair * 2, *mixer_, clock_));
  song_stack_.clear();
  set_state(GlobalMusicState::STOPPED);
}

void DefaultSoundController::set_state(GlobalMusicState state) {
  state_ = state;
  QV_INFO("Changing State to {}.{}", enum_type_name<GlobalMusicState>(), member_name(state));
}

// --- volumes ---------------------------------------------------------------

void DefaultSoundController::mute() { current_channel().set_volume(0.0); }

// The stored volume is untouched, so unmute() can restore it: with 0.8 stored, the pairs get 0.2.
void DefaultSoundController::lower() {
  for (auto& pair : channel_stack_) pair->set_volume(0.25 * global_music_volume_);
}

void DefaultSoundController::unmute() {
  for (auto& pair : channel_stack_) pair->set_volume(global_music_volume_);
}

void DefaultSoundController::set_music_volume(double volume) {
  global_music_volume_ = volume;
  for (auto& pair : channel_stack_) pair->set_volume(volume);
}

// --- music -----------------------------------------------------------------

void DefaultSoundController::clear() {
  pending_fade_in_.reset();
  stop();
  for (auto& pair : channel_stack_) pair->clear();
  song_stack_.clear();
}

void DefaultSoundController::fade_clear(int fade_out) {
  pending_fade_in_.reset();
  current_channel().set_fade_out_time(fade_out);
  current_channel().fade_out();
  song_stack_.clear();
  set_state(GlobalMusicState::FADE_OUT_TO_STOP);
}

// Channels that were playing end the fade paused; update() then calls stop(), which halts them, so
// the next start is from the beginning.
void DefaultSoundController::fade_to_stop(int fade_out) {
  pending_fade_in_.reset();
  current_channel().set_fade_out_time(fade_out);
  current_channel().fade_out();
  set_state(GlobalMusicState::FADE_OUT_TO_STOP);
}

void DefaultSoundController::fade_to_pause(int fade_out) {
  pending_fade_in_.reset();
  current_channel().set_fade_out_time(fade_out);
  current_channel().fade_out();
  set_state(GlobalMusicState::FADE_OUT_TO_PAUSE);
}

void DefaultSoundController::pause() {
  pending_fade_in_.reset();
  current_channel().pause();
  set_state(GlobalMusicState::PAUSED);
}

void DefaultSoundController::resume() {
  current_channel().resume();
  set_state(GlobalMusicState::PLAYING);
}

void DefaultSoundController::stop() {
  pending_fade_in_.reset();
  current_channel().stop();
  set_state(GlobalMusicState::STOPPED);
}

// False during a fade-out, so get_current_song() gives null then too.
bool DefaultSoundController::is_playing() const { return channel_stack_.back()->is_playing(); }

SongPtr DefaultSoundController::get_current_song() const {
  if (is_playing() && !song_stack_.empty()) return song_stack_.back();
  return nullptr;
}

// Moving B in [A, B, C, D] gives [A, C, D, B]. The others keep their order, on which the reuse of
// the front pair depends.
void DefaultSoundController::move_pair_to_top(ChannelPair* pair) {
  auto it = std::find_if(channel_stack_.begin(), channel_stack_.end(),
                         [pair](const auto& held) { return held.get() == pair; });
  if (it == channel_stack_.end()) return;
  std::rotate(it, it + 1, channel_stack_.end());
}

// Only prepares the pair; the caller fades it in now or leaves that to update(). clear() must come
// first, because it unlinks the song that loses the pair.
void DefaultSoundController::set_next_song(const SongPtr& song, int num_plays, int fade_in) {
  QV_INFO("Set Next Song: {}", song->nid);
  ChannelPair* oldest = channel_stack_.front().get();
  oldest->clear();
  move_pair_to_top(oldest);
  oldest->set_fade_in_time(fade_in);
  oldest->set_current_song(song, num_plays);
}

// Puts the song on top of both stacks and starts it at once when nothing has to fade out first;
// otherwise update() starts it when the fade-out ends. Null means the song is unknown or already
// playing.
SongPtr DefaultSoundController::fade_in(std::string_view next_song, FadeInOptions options) {
  QV_INFO("Fade in '{}'", next_song);
  if (loader_ && !music_.contains(next_song)) {
    const std::vector<SongSource> source = music_.sources({std::string(next_song)});
    if (source.front().files) {
      QV_INFO("Song '{}' is being decoded; it fades in when ready", next_song);
      loader_->request(source);
      pending_fade_in_ = PendingFadeIn{std::string(next_song), options};
      // Callers take a null song for "nothing will start"; this one will.
      auto stand_in = std::make_shared<SongObject>();
      stand_in->nid = std::string(next_song);
      return stand_in;
    }
  }
  pending_fade_in_.reset();
  SongPtr song = music_.get(next_song);
  if (!song) {
    QV_WARNING("Song '{}' does not exist", next_song);
    return nullptr;
  }
  bool playing = is_playing();
  if (get_current_song() == song) {
    QV_INFO("Song already present");
    return nullptr;
  }

  if (playing) {
    current_channel().set_fade_out_time(options.fade_in);
    current_channel().fade_out();
    set_state(GlobalMusicState::FADE_OUT_TO_FADE_IN);
  } else if (is_fade_out_state(state_)) {
    // A fade-out under way finishes first; the song then fades in.
    playing = true;
    set_state(GlobalMusicState::FADE_OUT_TO_FADE_IN);
  } else {
    set_state(GlobalMusicState::FADE_IN);
  }

  auto on_stack = std::find(song_stack_.begin(), song_stack_.end(), song);
  if (on_stack != song_stack_.end()) {
    std::rotate(on_stack, on_stack + 1, song_stack_.end());
    ChannelPair* own = song->channel;
    // The link alone is not enough: the pair must still hold this song. If so, the song keeps the
    // point where it was paused; if not, it gets the oldest pair and begins anew.
    if (own && own->current_song() == song) {
      QV_INFO("Using original channel");
      if (options.from_start) {
        // Stopping sets last_state_ to stopped and the intro to unplayed, so the fade-in starts a
        // new pass instead of resuming.
        own->stop();
        QV_INFO("Rewinding song to beginning");
      }
      move_pair_to_top(own);
      own->set_num_plays(options.num_plays);
      own->set_fade_in_time(options.fade_in);
      if (!playing) own->fade_in();
    } else {
      set_next_song(song, options.num_plays, options.fade_in);
      if (!playing) current_channel().fade_in();
    }
  } else {
    QV_INFO("New song {}", song->nid);
    song_stack_.push_back(song);
    // The oldest pair is about to be cleared, which cuts its fade-out off.
    if (channel_stack_.front()->is_fading_out()) playing = false;
    set_next_song(song, options.num_plays, options.fade_in);
    if (!playing) current_channel().fade_in();
  }
  return song_stack_.back();
}

// Leaves the top song for the one under it, which update() fades in once the fade-out ends. Even a
// silent pair runs its fade to the end, so that change still comes.
void DefaultSoundController::fade_back(int fade_out) {
  QV_INFO("Fade back");
  // A song still waiting for its decode never reached the stack: fading
  // back from it only drops the wait.
  if (pending_fade_in_) {
    pending_fade_in_.reset();
    return;
  }
  if (song_stack_.empty()) return;
  ChannelPair* fading = channel_stack_.back().get();
  fading->set_fade_out_time(fade_out);
  fading->fade_out();
  song_stack_.pop_back();
  if (!song_stack_.empty()) {
    set_state(GlobalMusicState::FADE_OUT_TO_FADE_IN);
    QV_INFO("Fade out to Fade in");
  } else {
    set_state(GlobalMusicState::FADE_OUT_TO_STOP);
    QV_INFO("Fade out to Stop");
  }

  // The fading pair goes to the bottom; the pair under it becomes current.
  std::rotate(channel_stack_.begin(), channel_stack_.end() - 1, channel_stack_.end());
  if (song_stack_.empty()) return;
  // With more songs than pairs, the returning song's pair may have been
  // reused meanwhile: bring back its own pair when it still holds it,
  // otherwise give it a fresh pair (never the one fading out), from its
  // beginning.
  const SongPtr& returning = song_stack_.back();
  ChannelPair* own = returning->channel;
  if (own && own->current_song() == returning) {
    move_pair_to_top(own);
    return;
  }
  // Place 0 holds the fading pair, so place 1 is the oldest of the others. A fifth song takes the
  // first song's pair, which is how the first song can come back without one.
  ChannelPair* fresh = channel_stack_[1].get();
  QV_INFO("Set Next Song: {}", returning->nid);
  fresh->clear();
  move_pair_to_top(fresh);
  fresh->set_fade_in_time(fade_out);
  fresh->set_current_song(returning, -1);
}

// The crossfade works on the current pair, so a song with a battle track must be the one that pair
// holds for the track to be heard. Other songs take the normal fade-in and go on the song stack.
SongPtr DefaultSoundController::battle_fade_in(std::string_view next_song, BattleFadeInOptions options) {
  SongPtr song = music_.get(next_song);
  if (!song) {
    QV_WARNING("Song '{}' does not exist", next_song);
    return nullptr;
  }
  if (song->battle) {
    pending_fade_in_.reset();
    crossfade(options.fade);
    return song;
  }
  return fade_in(next_song, {.num_plays = -1, .fade_in = options.fade, .from_start = options.from_start});
}

// Undoes battle_fade_in() and must match it, since crossfade() is a toggle: one call too many
// brings the battle track back. Without a battle track, from_start false leaves the music as it
// is.
void DefaultSoundController::battle_fade_back(const SongPtr& song, bool from_start) {
  if (song && song->battle)
    crossfade();
  else if (from_start)
    fade_back();
}

bool DefaultSoundController::crossfade(int fade) {
  ChannelPair& pair = current_channel();
  pair.set_fade_in_time(fade);
  pair.set_fade_out_time(fade);
  pair.crossfade();
  return true;
}

void DefaultSoundController::start_pending_song() {
  if (!pending_fade_in_) return;
  if (!music_.contains(pending_fade_in_->nid)) {
    if (!loader_->busy()) loader_->request(music_.sources({pending_fade_in_->nid}));
    return;
  }
  // Moved out first, because fade_in() resets pending_fade_in_ itself while still reading the name
  // it was given.
  const PendingFadeIn pending = std::move(*pending_fade_in_);
  pending_fade_in_.reset();
  fade_in(pending.nid, pending.options);
}

void DefaultSoundController::update(RawEventList events) {
  start_pending_song();
  const std::int64_t now = clock_();
  bool changed = false;
  // pair->update() stands left of || so that each pair advances even after another has reported a
  // change.
  for (auto& pair : channel_stack_) changed = pair->update(events, now) || changed;

  if (changed) {
    switch (state_) {
      case GlobalMusicState::FADE_OUT_TO_FADE_IN:
        current_channel().set_volume(global_music_volume_);
        current_channel().fade_in();
        set_state(GlobalMusicState::FADE_IN);
        break;
      case GlobalMusicState::FADE_OUT_TO_STOP:
        stop();
        break;
      case GlobalMusicState::FADE_OUT_TO_PAUSE:
        pause();
        break;
      case GlobalMusicState::FADE_IN:
        set_state(GlobalMusicState::PLAYING);
        break;
      default:
        break;
    }
  }

  if (state_ == GlobalMusicState::PLAYING && !current_channel().is_playing()) {
    QV_WARNING("In PLAYING state but not playing music");
    current_channel().set_fade_in_time(1);
    current_channel().fade_in();
  }
}

// --- sound effects -----------------------------------------------------------

SamplePtr DefaultSoundController::play_sfx(std::string_view sound, SfxOptions options) {
  SamplePtr sample = sfx_.get(sound);
  if (!sample) return nullptr;
  // The level is set on the sample before it plays: global 0.8 with option 2.0 gives 1.6, cut to
  // 1.0. The sample is returned even if no channel was free.
  mixer_->set_sample_volume(*sample, std::clamp(global_sfx_volume_ * options.volume, 0.0, 1.0));
  mixer_->play(-1, sample, options.loop ? -1 : 0);
  return sample;
}

SamplePtr DefaultSoundController::stop_sfx(std::string_view sound) {
  SamplePtr sample = sfx_.get(sound);
  if (!sample) return nullptr;
  for (int channel = 0; channel < mixer_->channel_count(); ++channel)
    if (mixer_->sample_on(channel) == sample.get()) mixer_->halt(channel);
  return sample;
}

// --- caches ----------------------------------------------------------------

std::vector<SongSource> DefaultSoundController::song_sources(const std::vector<std::string>& nids) const {
  return music_.sources(nids);
}

void DefaultSoundController::load_songs(const std::vector<SongSource>& songs) { music_.preload(songs); }

void DefaultSoundController::preload_songs(const std::vector<std::string>& nids) {
  if (loader_)
    loader_->request(music_.sources(nids));
  else
    music_.preload(music_.sources(nids));
}

bool DefaultSoundController::songs_loading() const {
  // A waiting song counts even while the loader is idle, since start_pending_song() will ask for
  // it again.
  if (pending_fade_in_ && !music_.contains(pending_fade_in_->nid)) return true;
  return loader_ && loader_->busy();
}

void DefaultSoundController::flush(bool should_interrupt_current_song) {
  // Queued songs are dropped before the caches are emptied, or they would fill the cache again.
  // Running music is not stopped here: the pairs and the song stack share ownership of their
  // songs.
  if (loader_) loader_->drop_queued();
  SongPtr current = should_interrupt_current_song ? nullptr : get_current_song();
  if (current) {
    QV_INFO("Keeping the current song {} in the music cache", current->nid);
    music_.clear(current->nid);
  } else {
    music_.clear();
  }
  sfx_.clear();
}

void DefaultSoundController::reset() {
  pending_fade_in_.reset();
  if (loader_) loader_->drop_queued();
  music_.clear();
  sfx_.clear();
  build();
}

}  // namespace qv
