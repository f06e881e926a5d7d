// The music and sound commands: songs start, fade back, pause and stop in
// the sound controller, which runs the fades frame by frame, so none of
// them holds the event. The phase and special-music choices are written
// where the screens that play them will look.

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/game/persistent_records.h"
#include "engine/sound/sound_thread.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"

namespace qv {
namespace {

// A fade time, none at all while the event is skipping.
int fade_time(const Event& event, const CommandArguments& args, std::string_view parameter, int fallback) {
  return event.do_skip ? 0 : static_cast<int>(args.number(parameter, fallback));
}

void music(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string song = args.text("music");
  const int fade = fade_time(event, args, "fade_in", DEFAULT_FADE_TIME_MS);
  if (song == "None")
    event.services().sound().fade_to_pause(fade);
  else
    event.services().sound().fade_in(song, {.fade_in = fade});
}

void music_fade_back(Event& event, const CommandArguments& args, const FlagSet&) {
  event.services().sound().fade_back(fade_time(event, args, "fade_out", DEFAULT_FADE_TIME_MS));
}

void music_clear(Event& event, const CommandArguments& args, const FlagSet&) {
  const int fade = fade_time(event, args, "fade_out", 0);
  if (fade > 0)
    event.services().sound().fade_clear(fade);
  else
    event.services().sound().clear();
}

void sound(Event& event, const CommandArguments& args, const FlagSet&) {
  event.services().sound().play_sfx(args.text("sound"), {.volume = args.real("volume", 1.0)});
}

void stop_sound(Event& event, const CommandArguments& args, const FlagSet&) { event.services().sound().stop_sfx(args.text("sound")); }

void change_music(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string song = args.text("music");
  action::apply(std::make_shared<ChangePhaseMusic>(
      event.game_state(), args.text("phase"), song == "None" ? std::nullopt : std::optional<std::string>(song)));
}

// Where each special screen finds its song (the title screen's outlives
// the game, so it is a cross-save record).
void change_special_music(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string type = args.text("special_music_type");
  const std::string song = args.text("music");
  if (type == "title_screen")
    RECORDS().replace("_music_title_screen", Value(song));
  else if (type == "promotion" || type == "class_change" || type == "game_over")
    action::apply(std::make_shared<SetGameVar>(event.game_state(), "_music_" + type, Value(song)));
}

}  // namespace

void register_music_commands(EventCommandCatalog& catalog) {
  catalog.add("music", music);
  catalog.add("music_fade_back", music_fade_back);
  catalog.add("music_clear", music_clear);
  catalog.add("sound", sound);
  catalog.add("stop_sound", stop_sound);
  catalog.add("change_music", change_music);
  catalog.add("change_special_music", change_special_music);
}

}  // namespace qv
