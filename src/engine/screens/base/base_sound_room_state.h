#pragma once
// BaseSoundRoomState: a music player over the project's songs, numbered in
// a table; the title shows the name of the song under the cursor. SELECT
// plays it, START fades the music out, INFO plays an unlocked song at
// random, AUX switches the playing song to its battle variant. With the
// constant `locked_soundroom` on, only songs the persistent records hold
// as unlocked can be chosen. A song whose nid begins with "_" is not
// listed; each listed entry shows and plays that one song.
//
// Opened as "base_sound_room" (the codex), "extras_sound_room" (the title
// screen's extras) or "event_sound_room" (an event), which restore on
// leaving the game variable `_base_music`, the constant `music_main`, or
// the song that played when the room opened. The last SELECT choice is
// left in the game variable `_soundroom_choice`.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
class SongPrefab;

namespace menus {
class Table;
}

class BaseSoundRoomState final : public State {
 public:
  BaseSoundRoomState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseSoundRoomState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Table* menu() const { return menu_.get(); }
  const std::vector<const SongPrefab*>& songs() const { return songs_; }
  const std::vector<int>& unlocked_idxes() const { return unlocked_idxes_; }
  bool playing() const { return playing_; }
  const std::optional<std::string>& last_choice() const { return last_choice_; }
  // The shown name of the song under the cursor; empty when none plays.
  std::string title() const;
  // The segments of the left (0) or right (1) volume bar at engine time
  // `ms`: 4 to 26.
  static int volume_segments(std::int64_t ms, int channel);

 private:
  const SongPrefab* current_song() const;
  void play_song(const SongPrefab& song);
  void leave();
  std::optional<std::string> music_to_restore() const;
  void draw_volume_bars(Surface& surface) const;

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::vector<const SongPrefab*> songs_;  // the listed songs, owned by the catalog
  std::shared_ptr<menus::Table> menu_;
  std::vector<int> unlocked_idxes_;
  bool playing_ = false;
  std::optional<std::string> last_choice_;
  std::optional<std::string> prev_state_music_;
  Surface green_, yellow_, red_;
};

}  // namespace qv
