#pragma once
// The mixer the sound controller drives: a small interface in front of
// SDL2_mixer, so the music state machine and the effect rules run the same
// against the real library (SdlMixer) and against a scripted stand-in in
// tests.
//
// Channels are numbered from 0. Every sound, songs included, is one sample
// decoded whole from its file. A play is one pass plus `loops` repeats
// (-1: repeats without end). When a play on one of the first
// `MUSIC_CHANNEL_COUNT` channels ends - finished, cut short by a new play on
// the channel, or halted - the mixer posts an end notice: a raw MUSIC_END
// event naming the pair (channel / 2), which reaches the sound controller in
// a later frame's event list.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace qv {

// Channels 0..7 are the four music pairs; effects use the rest.
inline constexpr int MIXER_CHANNEL_COUNT = 16;
inline constexpr int MUSIC_CHANNEL_COUNT = 8;
inline constexpr int MUSIC_PAIR_COUNT = MUSIC_CHANNEL_COUNT / 2;

// A decoded sound. Owned through shared pointers: a sample stays alive while
// a cache, a song or a playing channel still holds it.
class MixerSample {
 public:
  virtual ~MixerSample() = default;
};
using SamplePtr = std::shared_ptr<MixerSample>;

// The audio device or the mixer could not start.
class MixerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A sound file could not be read or decoded.
class SoundLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Mixer {
 public:
  virtual ~Mixer() = default;

  // Sets the number of channels and how many of the first ones only play
  // when asked for by number.
  virtual void allocate_channels(int count) = 0;
  virtual void reserve_channels(int count) = 0;
  virtual int channel_count() const = 0;

  // Decodes a whole file into one sample. Throws SoundLoadError. May run on
  // a worker thread.
  virtual SamplePtr load_sample(const std::filesystem::path& path) = 0;

  // Plays the sample on the channel, or with channel -1 on the first free
  // channel that is not reserved. Gives the channel used, or -1 when none
  // is free (the sound is then not heard).
  virtual int play(int channel, const SamplePtr& sample, int loops) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void halt(int channel) = 0;
  // Whether the channel has a play under way; a paused play counts.
  virtual bool is_busy(int channel) const = 0;
  // The sample of the channel's current play, or null.
  virtual const MixerSample* sample_on(int channel) const = 0;

  // Volumes are fractions 0..1.
  virtual void set_channel_volume(int channel, double volume) = 0;
  // The volume of the sample itself, applied to every play of it, also
  // plays already under way.
  virtual void set_sample_volume(MixerSample& sample, double volume) = 0;
};

}  // namespace qv
