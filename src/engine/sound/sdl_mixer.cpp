#include "engine/sound/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

namespace qv {

namespace {

// The first of the four user event kinds of the end notices. Read by the
// audio thread's callback, hence atomic.
std::atomic<std::uint32_t> first_end_notice_kind{0};

void on_channel_finished(int channel) {
  // Runs on SDL's audio thread (or inside a halt on the main thread): only
  // post the notice, touch no engine state.
  const std::uint32_t first = first_end_notice_kind.load();
  if (first == 0 || channel < 0 || channel >= MUSIC_CHANNEL_COUNT) return;
  SDL_Event event{};
  event.type = first + static_cast<std::uint32_t>(channel / 2);
  event.user.code = channel;
  SDL_PushEvent(&event);
}

class SdlSample final : public MixerSample {
 public:
  explicit SdlSample(Mix_Chunk* chunk) : chunk_(chunk) {}
  Mix_Chunk* chunk() const { return chunk_.get(); }

 private:
  struct Free {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
  };
  std::unique_ptr<Mix_Chunk, Free> chunk_;
};

int mixer_volume(double volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixer::SdlMixer(int sound_buffer_size) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw MixerError(SDL_GetError());
    started_audio_subsystem_ = true;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The platform layer may have opened the device already at display start.
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    const int exponent = std::clamp(sound_buffer_size, 0, 8);
    if (Mix_OpenAudio(FREQUENCY, AUDIO_S16SYS, 2, 128 << exponent) != 0) {
      const std::string error = Mix_GetError();
      if (started_audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw MixerError(error);
    }
    opened_audio_ = true;
  }
  if (first_end_notice_kind.load() == 0) {
    const Uint32 first = SDL_RegisterEvents(MUSIC_PAIR_COUNT);
    if (first == static_cast<Uint32>(-1)) throw MixerError("No user event kinds left for the music end notices");
    first_end_notice_kind.store(first);
  }
  Mix_ChannelFinished(&on_channel_finished);
  channel_count_ = Mix_AllocateChannels(-1);
}

SdlMixer::~SdlMixer() {
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (SamplePtr& sample : on_channel_) sample.reset();
  if (opened_audio_) Mix_CloseAudio();
  if (started_audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixer::allocate_channels(int count) {
  channel_count_ = Mix_AllocateChannels(std::min(count, MIXER_CHANNEL_COUNT));
}

void SdlMixer::reserve_channels(int count) { Mix_ReserveChannels(count); }

SamplePtr SdlMixer::load_sample(const std::filesystem::path& path) {
  Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
  if (!chunk) throw SoundLoadError("Could not load sound " + path.string() + ": " + Mix_GetError());
  return std::make_shared<SdlSample>(chunk);
}

int SdlMixer::play(int channel, const SamplePtr& sample, int loops) {
  const auto* sdl = dynamic_cast<const SdlSample*>(sample.get());
  if (!sdl) return -1;
  if (channel != -1 && !valid_channel(channel)) return -1;
  const int used = Mix_PlayChannel(channel, sdl->chunk(), loops);
  if (valid_channel(used)) on_channel_[static_cast<std::size_t>(used)] = sample;
  return valid_channel(used) ? used : -1;
}

void SdlMixer::pause(int channel) {
  if (valid_channel(channel)) Mix_Pause(channel);
}

void SdlMixer::resume(int channel) {
  if (valid_channel(channel)) Mix_Resume(channel);
}

void SdlMixer::halt(int channel) {
  if (valid_channel(channel)) Mix_HaltChannel(channel);
}

bool SdlMixer::is_busy(int channel) const { return valid_channel(channel) && Mix_Playing(channel) != 0; }

const MixerSample* SdlMixer::sample_on(int channel) const {
  if (!is_busy(channel)) return nullptr;
  return on_channel_[static_cast<std::size_t>(channel)].get();
}

void SdlMixer::set_channel_volume(int channel, double volume) {
  if (valid_channel(channel)) Mix_Volume(channel, mixer_volume(volume));
}

void SdlMixer::set_sample_volume(MixerSample& sample, double volume) {
  if (auto* sdl = dynamic_cast<SdlSample*>(&sample)) Mix_VolumeChunk(sdl->chunk(), mixer_volume(volume));
}

std::uint32_t SdlMixer::end_notice_kind(int pair) const {
  return first_end_notice_kind.load() + static_cast<std::uint32_t>(pair);
}

}  // namespace qv
