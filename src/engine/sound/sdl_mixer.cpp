#include "engine/sound/sdl_mixer.h"

#include "engine/platform/sdl_event_source.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace qv {

namespace {

void on_channel_finished(int channel) {
  // Runs on SDL's audio thread (or inside a halt on the main thread): only
  // post the notice, touch no engine state.
  if (channel >= 0 && channel < MUSIC_CHANNEL_COUNT) engine::push_music_end_event(channel / 2);
}

bool audio_open() {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  return Mix_QuerySpec(&frequency, &format, &channels) != 0;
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

SdlMixer::SdlMixer(const engine::MixerParams& params) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw MixerError(SDL_GetError());
    started_audio_subsystem_ = true;
  }
  if (!audio_open()) {
    if (Mix_OpenAudio(params.frequency, params.format, params.channels, params.chunk_size) != 0) {
      const std::string error = Mix_GetError();
      if (started_audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw MixerError(error);
    }
    opened_audio_ = true;
  }
  // The Ogg decoder is set up once, here on the main thread; the decodes
  // that follow (on the song loader's thread too) only use it. Left to the
  // first decode, its set-up would run on whichever thread decodes first.
  Mix_Init(MIX_INIT_OGG);
  // The notice kind is registered here, on the main thread, before the
  // audio thread can ask for it.
  engine::music_end_event_type();
  Mix_ChannelFinished(&on_channel_finished);
  channel_count_ = Mix_AllocateChannels(-1);
}

SdlMixer::~SdlMixer() {
  if (audio_open()) {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
  }
  for (SamplePtr& sample : on_channel_) sample.reset();
  if (opened_audio_ && audio_open()) Mix_CloseAudio();
  if (started_audio_subsystem_ && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::valid_channel(int channel) const {
  return channel >= 0 && channel < channel_count_ && audio_open();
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
  // A closed device (the platform shut it, or the mixer that opened it is
  // gone) has no channels left to search: SDL2_mixer would read freed ones.
  if (!audio_open()) return -1;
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

}  // namespace qv
