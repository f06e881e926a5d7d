/*
 * Runs a music player screen. start lists the songs, builds the numbered table and works out which
 * entries are locked, while begin silences the music and forgets earlier picks. take_input moves
 * the cursor and turns events into sound calls, and draw shows the same state. songs_, the table's
 * entries and the greyed flags share one index, so a table index can be used directly on songs_.
 * playing_ records what this screen asked for, not what the sound controller reports. On BACK,
 * leave restores the music and stores the last choice.
 */
#include "engine/screens/base/base_sound_room_state.h"

#include <algorithm>
#include <cmath>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/resources/song_prefab.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/table_menu.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"
#include "utilities/general_random.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kLayout{6, 4};
constexpr engine::Point kMenuAt{80, 48};
constexpr engine::Point kPlayerAt{8, 56};
constexpr engine::Point kTitleCentre{120, 22};
constexpr engine::Point kNameCentre{120, 14};
constexpr int kRestoreFadeMs = 50;

bool sound_room_constant_on(const Database& database, std::string_view nid) { return database.constants.contains(nid) && database.constants.is_on(nid); }

// Unset, non-string and empty values all become nullopt, so the caller needs one test to know
// whether there is a song to restore.
std::optional<std::string> text_of(const Value& value) {
  if (value.is_string() && !value.as_string().empty()) return value.as_string();
  return std::nullopt;
}

}  // namespace

BaseSoundRoomState::BaseSoundRoomState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseSoundRoomState::~BaseSoundRoomState() = default;

HookResult BaseSoundRoomState::start() {
  GameState& g = context_.game_state();
  fluid_ = FluidScroll();
  bg_ = objects_.get<PanoramaBackground>("base_bg");

  // The list holds pointers into the resource catalog, which must stay in place while they are
  // used. A skipped nid leaves no gap in the numbering: a, _b, c are shown as 1 and 2.
  songs_.clear();
  for (const SongPrefab& song : context_.services().resources().music)
    if (!song.nid.starts_with('_')) songs_.push_back(&song);
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < songs_.size(); ++i) numbers.push_back(std::to_string(i + 1));
  menu_ = std::make_shared<menus::Table>(g, nullptr, text_values(numbers), kLayout,
                                         menus::MenuPlacement::at(kMenuAt.x, kMenuAt.y));
  menu_->gem = menus::Gem::SMALL;
  menu_->shimmer = 2;

  unlocked_idxes_.clear();
  const bool locked = sound_room_constant_on(context_.services().database(), "locked_soundroom");
  std::vector<bool> greyed;
  // With the constant off nothing is greyed. With it on, five songs of which the second and third
  // are locked give unlocked_idxes_ 0, 3, 4.
  for (std::size_t i = 0; i < songs_.size(); ++i) {
    const bool grey = locked && !RECORDS().check_song_unlocked(songs_[i]->nid);
    greyed.push_back(grey);
    if (!grey) unlocked_idxes_.push_back(static_cast<int>(i));
  }
  menu_->set_ignore(greyed);

  playing_ = false;
  const Surface volume = context_.services().sprites().get("sound_room_volume", "");
  // The pieces are 2 pixels wide, the same step draw_volume_bars uses, so neighbouring segments
  // join without a gap.
  green_ = engine::subsurface(volume, {0, 0, 2, 8});
  yellow_ = engine::subsurface(volume, {2, 0, 2, 8});
  red_ = engine::subsurface(volume, {4, 0, 2, 8});
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseSoundRoomState::begin() {
  fluid_.reset_on_change_state();
  SoundController& sound = context_.services().sound();
  // The song has to be read before fade_clear, while the controller still reports it as current.
  const SongPtr now = sound.get_current_song();
  prev_state_music_ = now ? std::optional<std::string>(now->nid) : std::nullopt;
  sound.fade_clear();
  playing_ = false;
  last_choice_.reset();
  return HookResult::None;
}

const SongPrefab* BaseSoundRoomState::current_song() const {
  const int i = menu_ ? menu_->get_current_index() : -1;
  if (i < 0 || static_cast<std::size_t>(i) >= songs_.size()) return nullptr;
  return songs_[static_cast<std::size_t>(i)];
}

std::string BaseSoundRoomState::title() const {
  const SongPrefab* song = current_song();
  if (unlocked_idxes_.empty() || !song) return {};
  return song->name.empty() ? song->nid : song->name;
}

void BaseSoundRoomState::play_song(const SongPrefab& song) {
  context_.services().sound().fade_in(song.nid);
  playing_ = true;
}

// A source without usable text gives nullopt, and leave then starts nothing after its clear.
std::optional<std::string> BaseSoundRoomState::music_to_restore() const {
  if (name() == "base_sound_room") return text_of(context_.game_state().game_vars.get("_base_music"));
  if (name() == "extras_sound_room")
    return context_.services().database().constants.contains("music_main") ? text_of(context_.services().database().constants.value("music_main")) : std::nullopt;
  return prev_state_music_;
}

void BaseSoundRoomState::leave() {
  context_.sound().play_sfx("Select 4");
  context_.state().change("transition_pop");
  SoundController& sound = context_.services().sound();
  // clear comes before fade_in so that a song chosen in the room does not carry on under the
  // restored one.
  sound.clear();
  if (const std::optional<std::string> song = music_to_restore()) sound.fade_in(*song, {.fade_in = kRestoreFadeMs});
  // Without a SELECT during the visit a default Value is written, so a choice from an earlier
  // visit does not linger.
  action::apply(std::make_shared<SetGameVar>(context_.game_state(), "_soundroom_choice",
                                             last_choice_ ? Value(*last_choice_) : Value()));
}

HookResult BaseSoundRoomState::take_input(std::string_view event) {
  InputManager& input = context_.services().input();
  menu_->handle_mouse();
  fluid_.update();
  for (const std::string& direction : fluid_.get_directions()) {
    const bool first = input.just_pressed(direction);
    bool moved = false;
    if (direction == "DOWN") moved = menu_->move_down(first);
    else if (direction == "UP") moved = menu_->move_up(first);
    else if (direction == "LEFT") moved = menu_->move_left(first);
    else if (direction == "RIGHT") moved = menu_->move_right(first);
    if (moved) context_.sound().play_sfx("Select 5");
  }

  if (event == "BACK") {
    leave();
    return HookResult::None;
  }
  // BACK is handled above this guard, so a room with nothing unlocked can still be left. Below it
  // the list has at least one entry, which the random pick needs: an empty one would give the
  // range 0 to -1.
  if (unlocked_idxes_.empty()) return HookResult::None;
  SoundController& sound = context_.services().sound();
  if (event == "SELECT") {
    if (const SongPrefab* song = current_song()) {
      play_song(*song);
      // SELECT alone records a choice; a random INFO pick plays without becoming the value that
      // leave stores.
      last_choice_ = song->nid;
    }
  } else if (event == "START") {
    sound.fade_clear();
    playing_ = false;
  } else if (event == "INFO") {
    // A cosmetic pick: no part of the game's recorded streams.
    const auto pick = general_random::randint(0, static_cast<std::int64_t>(unlocked_idxes_.size()) - 1);
    // pick is a position among the unlocked songs, not a song index: with unlocked_idxes_ 0, 3, 4
    // a pick of 1 gives index 3, the song numbered 4. The cursor moves there too, so the title and
    // AUX match what plays.
    const int i = unlocked_idxes_[static_cast<std::size_t>(pick)];
    menu_->move_to(i);
    play_song(*songs_[static_cast<std::size_t>(i)]);
  } else if (event == "AUX") {
    const SongPrefab* song = current_song();
    const SongPtr now = sound.get_current_song();
    // The cursor must be on the very song the controller reports, and that song needs a battle
    // path. After START, or with the cursor moved to another song, AUX gives the error sound.
    if (playing_ && song && song->battle_full_path && now && now->nid == song->nid)
      sound.battle_fade_in(song->nid);
    else
      context_.sound().play_sfx("Error");
  }
  return HookResult::None;
}

HookResult BaseSoundRoomState::update() {
  menu_->update();
  return HookResult::None;
}

// Adds three sine waves of amplitude 13, 6.5 and 3.25, so the absolute value is at most 22.75; cut
// to 22 and raised by 4 that makes 26. The result follows the clock, not the sound being played.
// The right bar runs 20 ms ahead so that the two differ.
int BaseSoundRoomState::volume_segments(std::int64_t ms, int channel) {
  constexpr double n = 13;
  const double u = ms / 1500.0 + (channel == 0 ? 0.0 : 20.0 / 1500.0);
  const double v = n * std::sin(n * (u + 1)) + 0.5 * n * std::sin(2 * n * (u + 2)) + 0.25 * n * std::sin(4 * n * (u + 3));
  return static_cast<int>(std::abs(v)) + 4;
}

void BaseSoundRoomState::draw_volume_bars(Surface& surface) const {
  for (int c = 0; c < 2; ++c) {
    const int segments = volume_segments(context_.get_time(), c);
    for (int i = 0; i < segments; ++i) {
      // Segments 0 to 12 are green, 13 to 22 yellow and 23 to 25 red.
      const Surface& piece = i > 22 ? red_ : i > 12 ? yellow_ : green_;
      engine::blit(surface, piece, {9 + 2 * i, 60 + 8 * c});
    }
  }
}

Surface BaseSoundRoomState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  const SongPrefab* song = current_song();
  // The variant player marks a song under the cursor that has a battle version, whether or not it
  // is playing.
  const bool variant = !unlocked_idxes_.empty() && song && song->battle_full_path;
  if (const Surface player = context_.services().sprites().get(variant ? "sound_player_variant" : "sound_player", ""))
    engine::blit(surface, player, kPlayerAt);
  if (playing_) draw_volume_bars(surface);
  menu_->draw(surface);
  if (const Surface banner = context_.services().sprites().get("chapter_select_green", "")) engine::blit_center(surface, banner, kTitleCentre);
  render_text(surface, {"convo"}, {title()}, {"white"}, {kNameCentre.x, kNameCentre.y - font_height("convo") / 2},
              HAlignment::CENTER);
  return surface;
}

}  // namespace qv
