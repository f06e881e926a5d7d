/*
 * Opens the title and brings its song in without holding up the picture. start() builds the
 * scenery and sprites and fires the triggers; if those start events, begin() loads the song later,
 * otherwise start() does so at once. Decoding runs on a worker, with song_pending_ owned by the
 * main thread and the atomic song_loaded_ set by the worker as its last step. update() starts the
 * song when both are true, while a button press waits for the worker instead and then moves on to
 * the main menu.
 */
#include "engine/screens/title/title_start_state.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr Point PRESS_START_AT{120, 32};
constexpr Point ATTRIBUTION_AT{4, 144};
constexpr int TITLE_FADE_MS = 50;

// The record "_music_title_screen", else the constant `music_main`.
std::optional<std::string> title_song(const Database& database) {
  Value song = RECORDS().get("_music_title_screen");
  // Only a record that is None falls back to the constant. A record holding an empty text or
  // another type gives no song at all.
  if (song.is_none()) song = database.constants.value("music_main");
  if (song.is_string() && !song.as_string().empty()) return song.as_string();
  return std::nullopt;
}

Surface attribution_line() {
  const std::string text = translate("_attribution");
  // Each side is at least 1 pixel, so an empty attribution text does not ask for a surface of zero
  // width.
  Surface line = engine::create_surface({std::max(1, text_ink_width("text", text)), std::max(1, font_height("text"))}, true);
  render_text(line, {"text"}, {text}, {}, {0, 0});
  return line;
}

}  // namespace

std::vector<std::filesystem::path> title_first_frame_images(const Services& services) {
  std::vector<std::filesystem::path> files;
  if (const std::shared_ptr<Panorama> panorama = services.resources().panoramas.get_shared("title_background"))
    files = panorama->get_all_paths();
  for (const std::string_view name : {"press_start", "logo"}) {
    // The name is checked before the lookup, and a sprite that is not a BasicSprite is passed
    // over, since the path is read from that type alone.
    if (!services.sprites().contains(name)) continue;
    if (const auto* sprite = std::get_if<BasicSprite>(&services.sprites()[name])) files.push_back(sprite->full_path);
  }
  if (const Font* font = services.resources().fonts.get("text")) files.push_back(font->image_path());
  return files;
}

TitleStartState::TitleStartState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

TitleStartState::~TitleStartState() = default;

HookResult TitleStartState::start() {
  scenery_ = TitleScenery::make(context_.services(), objects_);
  // A missing sprite gives an empty surface, so the optional stays unset and draw() leaves that
  // part out.
  if (Surface strip = context_.services().sprites().get("press_start", "")) press_start_.emplace(std::move(strip), PRESS_START_AT);
  if (Surface logo = context_.services().sprites().get("logo", "")) {
    // Half the logo's height, held between 40 and 80: a height of 60 gives 40, 100 gives 50 and
    // 200 gives 80.
    const int y = std::min(std::max(40, logo.get_height() / 2), 80);
    logo_.emplace(std::move(logo), Point{120, y}, 1);
  }
  attribution_ = attribution_line();
  Value& memory = context_.memory();
  memory.set_item("transition_speed", Value(0.5));
  // A save still being written finishes before any slot is read.
  wait_for_saves();
  context_.state().refresh();
  // The triggers fire only while this flag is unset; later visits fade in and go straight to the
  // music.
  if (memory.get(Value("title_intro_already_played")).truthy()) {
    context_.state().change("transition_in");
  } else {
    GameState& game = context_.game_state();
    game.sweep();
    bool started = false;
    if (game.events) {
      started = game.events->trigger(EventTrigger{"on_title_screen"});
      // The trigger call stands left of the ||, so it runs even if the first one already started
      // an event. Swapped, "on_startup" would be skipped in that case.
      started = game.events->trigger(EventTrigger{"on_startup"}) || started;
    }
    started_event_ = started;
    memory.set_item("title_intro_already_played", Value(true));
  }
  if (!started_event_) load_title_music();
  return HookResult::Repeat;
}

HookResult TitleStartState::begin() {
  // Returns before started_event_ is looked at, so the song waits for a later begin() that does
  // not come from a transition.
  if (context_.state().from_transition()) {
    context_.state().change("transition_in");
    return HookResult::Repeat;
  }
  if (started_event_) {
    started_event_ = false;
    load_title_music();
  }
  return HookResult::None;
}

HookResult TitleStartState::take_input(std::string_view event) {
  if (event.empty()) return HookResult::None;
  // The menus that follow keep the title song.
  play_loaded_title_music();
  context_.services().sound().play_sfx("Start");
  context_.memory().set_item("next_state", Value("title_main"));
  context_.memory().set_item("transition_speed", Value(std::int64_t{4}));
  context_.state().change("transition_to");
  return HookResult::None;
}

HookResult TitleStartState::update() {
  if (song_pending_ && song_loaded_) play_loaded_title_music();
  return HookResult::None;
}

Surface TitleStartState::draw(Surface surface) {
  scenery_.draw(surface);
  if (logo_) {
    logo_->update();
    logo_->draw(surface);
  }
  if (press_start_) {
    press_start_->update();
    press_start_->draw(surface);
  }
  engine::blit(surface, attribution_, ATTRIBUTION_AT);
  return surface;
}

void TitleStartState::_start_title_music() const {
  SoundController& sound = context_.services().sound();
  sound.clear();
  if (const std::optional<std::string> song = title_song(context_.services().database())) sound.fade_in(*song, {.fade_in = TITLE_FADE_MS});
}

void TitleStartState::load_title_music() {
  SoundController& sound = context_.services().sound();
  sound.clear();
  const std::optional<std::string> song = title_song(context_.services().database());
  if (!song) return;
  // The files are looked up here, on the main thread; the worker only
  // decodes them into the music cache, where the fade-in finds them.
  std::vector<SongSource> sources = sound.song_sources({*song});
  song_pending_ = true;
  // Both flags are set before the worker starts. Clearing song_loaded_ afterwards could wipe out
  // the worker's own true, and update() would then never start the song.
  song_loaded_ = false;
  // The sources are moved into the task, while the sound controller is held by reference and must
  // live until the worker is joined.
  song_loader_.start([this, &sound, sources = std::move(sources)] {
    sound.load_songs(sources);
    song_loaded_ = true;
  });
}

void TitleStartState::play_loaded_title_music() {
  if (!song_pending_) return;
  // Joined even when song_loaded_ is already true, as the worker may still be returning. Clearing
  // song_pending_ then makes this run once per load.
  song_loader_.join();
  song_pending_ = false;
  _start_title_music();
}

}  // namespace qv
