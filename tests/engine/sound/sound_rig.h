#pragma once
// A DefaultSoundController over the fake mixer, a table of songs and
// effects, and a hand-driven clock: frame() advances the clock and hands the
// controller the end notices posted since the previous frame.

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/default_sound_controller.h"
#include "engine/sound/sound_resources.h"
#include "harness/fake_mixer.h"

namespace qv::test {

class TableSoundResources final : public SoundResources {
 public:
  std::optional<SongFiles> song_files(std::string_view nid) const override {
    {
      std::lock_guard lock(callers_mutex);
      callers.insert(std::this_thread::get_id());
    }
    auto it = songs.find(std::string(nid));
    if (it == songs.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::filesystem::path> sfx_file(std::string_view nid) const override {
    auto it = effects.find(std::string(nid));
    if (it == effects.end()) return std::nullopt;
    return it->second;
  }
  // A song whose files are "<nid>.ogg", and "<nid>-intro.ogg" /
  // "<nid>-battle.ogg" when asked for.
  void add_song(const std::string& nid, bool intro = false, bool battle = false) {
    SongFiles files{nid + ".ogg", std::nullopt, std::nullopt};
    if (intro) files.intro = nid + "-intro.ogg";
    if (battle) files.battle = nid + "-battle.ogg";
    songs[nid] = files;
  }
  void add_sfx(const std::string& nid) { effects[nid] = nid + ".ogg"; }

  std::map<std::string, SongFiles> songs;
  std::map<std::string, std::filesystem::path> effects;
  // The threads that looked song files up.
  mutable std::set<std::thread::id> callers;
  mutable std::mutex callers_mutex;
};

struct SoundRig {
  explicit SoundRig(SongLoading loading = SongLoading::on_first_use) {
    auto owned = std::make_unique<FakeMixer>();
    mixer = owned.get();
    resources = std::make_shared<TableSoundResources>();
    controller =
        std::make_unique<DefaultSoundController>(std::move(owned), resources, [this] { return now; }, loading);
    controller->set_music_volume(1.0);
  }

  // One frame of `ms` milliseconds.
  void frame(std::int64_t ms = 16) {
    now += ms;
    const std::vector<engine::RawEvent> events = mixer->take_events();
    controller->update(events);
  }
  void frames(int count, std::int64_t ms = 16) {
    for (int i = 0; i < count; ++i) frame(ms);
  }
  // Runs frames until `ms` milliseconds have passed.
  void run(std::int64_t ms) {
    const std::int64_t end = now + ms;
    while (now < end) frame(std::min<std::int64_t>(16, end - now));
  }

  DefaultSoundController& sound() { return *controller; }
  ChannelPair& current() { return controller->current_channel(); }

  std::int64_t now = 1000;
  FakeMixer* mixer = nullptr;
  std::shared_ptr<TableSoundResources> resources;
  std::unique_ptr<DefaultSoundController> controller;
};

}  // namespace qv::test
