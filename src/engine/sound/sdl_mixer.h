#pragma once
// The mixer over SDL2_mixer, opened with the platform layer's parameters
// (44100 Hz, signed 16-bit, stereo, a buffer of 128 x 2^n samples). End
// notices of the music channels become the platform layer's MUSIC_END
// events. SDL2_mixer reports a finished channel on its audio thread; the
// callback only pushes the event, the engine reads it in the next frame.

#include <array>
#include <cstdint>

#include "engine/platform/window.h"
#include "engine/sound/mixer.h"

namespace qv {

class SdlMixer final : public Mixer {
 public:
  // Opens the audio device (starting SDL's audio part when needed) unless
  // it is open already. Throws MixerError with SDL's message.
  explicit SdlMixer(const engine::MixerParams& params);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  void allocate_channels(int count) override;
  void reserve_channels(int count) override;
  int channel_count() const override { return channel_count_; }
  SamplePtr load_sample(const std::filesystem::path& path) override;
  int play(int channel, const SamplePtr& sample, int loops) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void halt(int channel) override;
  bool is_busy(int channel) const override;
  const MixerSample* sample_on(int channel) const override;
  void set_channel_volume(int channel, double volume) override;
  void set_sample_volume(MixerSample& sample, double volume) override;

 private:
  // A channel of an open mixer: once the platform has closed the device
  // (at the end of the program) every call does nothing.
  bool valid_channel(int channel) const;

  int channel_count_ = 0;
  bool opened_audio_ = false;
  bool started_audio_subsystem_ = false;
  // Keeps each channel's sample alive while the mixer may still read it.
  std::array<SamplePtr, MIXER_CHANNEL_COUNT> on_channel_{};
};

}  // namespace qv
