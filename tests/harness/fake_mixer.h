#pragma once
// A scripted mixer for sound tests: samples are named after their file
// stems, plays are recorded, and a play ends only when the test says so
// (finish) or when it is cut short or halted, which posts the end notice
// the real mixer would post.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/sound_events.h"

namespace qv::test {

class FakeSample final : public MixerSample {
 public:
  explicit FakeSample(std::string name) : name(std::move(name)) {}
  std::string name;
  double volume = 1.0;
};

class FakeMixer final : public Mixer {
 public:
  struct ChannelState {
    SamplePtr sample;
    bool busy = false;
    bool paused = false;
    int loops = 0;
    double volume = 1.0;
  };
  struct Play {
    int channel;
    std::string sample;
    int loops;
  };

  // --- Mixer ---
  void allocate_channels(int count) override { channels.resize(static_cast<std::size_t>(count)); }
  void reserve_channels(int count) override { reserved = count; }
  int channel_count() const override { return static_cast<int>(channels.size()); }

  SamplePtr load_sample(const std::filesystem::path& path) override {
    std::lock_guard lock(load_mutex);
    ++loads;
    if (failing.count(path.filename().string())) throw SoundLoadError("Could not load " + path.string());
    return std::make_shared<FakeSample>(path.stem().string());
  }

  int play(int channel, const SamplePtr& sample, int loops) override {
    if (channel == -1) {
      for (int c = reserved; c < channel_count(); ++c)
        if (!at(c).busy) {
          channel = c;
          break;
        }
      if (channel == -1) return -1;
    }
    ChannelState& state = at(channel);
    if (state.busy) post_end(channel);
    state = ChannelState{sample, true, false, loops, state.volume};
    plays.push_back({channel, name_of(sample.get()), loops});
    return channel;
  }
  void pause(int channel) override {
    if (at(channel).busy) at(channel).paused = true;
  }
  void resume(int channel) override {
    ++resumes;
    at(channel).paused = false;
  }
  void halt(int channel) override {
    if (at(channel).busy) post_end(channel);
    at(channel).busy = false;
    at(channel).paused = false;
  }
  bool is_busy(int channel) const override { return channels[static_cast<std::size_t>(channel)].busy; }
  const MixerSample* sample_on(int channel) const override {
    const ChannelState& state = channels[static_cast<std::size_t>(channel)];
    return state.busy ? state.sample.get() : nullptr;
  }
  void set_channel_volume(int channel, double volume) override { at(channel).volume = volume; }
  void set_sample_volume(MixerSample& sample, double volume) override {
    static_cast<FakeSample&>(sample).volume = volume;
  }

  // --- scripting ---
  // The channel's play runs out: a looping one goes on, any other ends.
  void finish(int channel) {
    ChannelState& state = at(channel);
    if (!state.busy || state.loops != 0) return;
    state.busy = false;
    post_end(channel);
  }
  // The end notices posted since the last call.
  std::vector<engine::RawEvent> take_events() { return std::exchange(events, {}); }
  std::string name_on(int channel) const { return name_of(sample_on(channel)); }
  double sample_volume(const MixerSample* sample) const {
    return sample ? static_cast<const FakeSample*>(sample)->volume : -1.0;
  }
  // Plays started on the channel, in order.
  std::vector<std::string> plays_on(int channel) const {
    std::vector<std::string> out;
    for (const Play& play : plays)
      if (play.channel == channel) out.push_back(play.sample);
    return out;
  }

  std::vector<ChannelState> channels;
  int reserved = 0;
  std::vector<Play> plays;
  std::vector<engine::RawEvent> events;
  int resumes = 0;
  int loads = 0;
  std::set<std::string> failing;  // file names whose loading fails
  std::mutex load_mutex;

 private:
  ChannelState& at(int channel) { return channels.at(static_cast<std::size_t>(channel)); }
  void post_end(int channel) {
    if (channel < MUSIC_CHANNEL_COUNT) events.push_back(engine::RawEvent::music_end(channel / 2));
  }
  static std::string name_of(const MixerSample* sample) {
    return sample ? static_cast<const FakeSample*>(sample)->name : std::string();
  }
};

}  // namespace qv::test
