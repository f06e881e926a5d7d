// The commands that open a screen over the running event: each writes
// what the screen reads into the game's memory or variables, opens it
// (at once, or behind the fade that "next_state" names) and pauses the
// event until the screen has gone. They ignore the skip flags; only the
// chapter title ends a skip. `alert` opens the alert banner the same way.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// An argument that is missing or empty is stored as an empty Value, not as an empty string, so the
// two cases look the same to whatever reads it.
Value text_or_nothing(const CommandArguments& args, std::string_view name) {
  const std::string text = args.text(name);
  return text.empty() ? Value() : Value(text);
}

// Pushes the state and pauses the event.
void open(Event& event, std::string_view state) {
  // Both steps belong together: the change puts the screen's state on the state machine, and the
  // pause keeps the event from running its next command meanwhile.
  event.game_state().state().change(state);
  event.state = EventRunState::paused;
}

// With "immediate" the state itself, else the fade into it.
void open_maybe_faded(Event& event, const FlagSet& flags, std::string_view state) {
  if (flags.contains("immediate")) {
    open(event, state);
    return;
  }
  // The target is stored before the fade is opened, so the name is in place when the fade needs
  // it. For "base_guide" without "immediate", memory holds "base_guide" and the state pushed is
  // "transition_to".
  event.game_state().memory().set_item("next_state", Value(std::string(state)));
  open(event, "transition_to");
}

// Passes an empty flag set, so the fade is always used, even if the command itself was given
// "immediate".
void open_faded(Event& event, std::string_view state) { open_maybe_faded(event, {}, state); }

// Backgrounds are kept in the memory objects, apart from the plain values in the game's memory. A
// null background is passed on too; open_achievements relies on that to replace an earlier one.
void store_background(Event& event, std::string_view key, std::shared_ptr<PanoramaBackground> background) {
  event.game_state().memory_objects().set(std::string(key), std::move(background));
}

std::shared_ptr<PanoramaBackground> background_of(const CommandArguments& args, bool scroll,
                                                  std::string_view fallback = "default_background") {
  const std::string nid = args.text("panorama");
  // The view points into `nid` or the fallback, and both outlive the call.
  return create_background(nid.empty() ? fallback : std::string_view(nid), scroll);
}

void chapter_title(Event& event, const CommandArguments& args, const FlagSet&) {
  Value& memory = event.game_state().memory();
  // Both keys are written every time, even when an argument is missing, so the music or text of an
  // earlier title does not carry over.
  memory.set_item("chapter_title_music", text_or_nothing(args, "music"));
  memory.set_item("chapter_title_title", text_or_nothing(args, "string"));
  // The title shows even in a skip, and the event runs on unskipped.
  event.do_skip = false;
  event.super_skip = false;
  open(event, "chapter_title");
}

void victory_screen(Event& event, const CommandArguments& args, const FlagSet&) {
  event.game_state().memory().set_item("victory_screen_sound", text_or_nothing(args, "sound"));
  open(event, "victory");
}

void records_screen(Event& event, const CommandArguments&, const FlagSet&) { open(event, "base_records"); }

// Whether some unlocked lore entry is (or, with `guide` false, is not) of
// the "Guide" category.
bool unlocked_lore_in_guide(const Event& event, bool guide) {
  // One match is enough. A nid without a database entry counts for neither answer, so with a
  // single unlocked entry of category "Guide" the guide opens and the library is refused.
  return std::ranges::any_of(event.game_state().unlocked_lore, [guide, &event](const NID& nid) {
    const Lore* lore = event.services().database().lore.get(nid);
    return lore && (lore->category == "Guide") == guide;
  });
}

void open_library(Event& event, const CommandArguments&, const FlagSet& flags) {
  // Refusing returns before the event is paused, so it simply goes on with its next command;
  // open_guide does the same.
  if (!unlocked_lore_in_guide(event, false)) {
    QV_WARNING("open_library: Skipping opening library because there is no unlocked lore");
    return;
  }
  open_maybe_faded(event, flags, "base_library");
}

void open_guide(Event& event, const CommandArguments&, const FlagSet& flags) {
  if (!unlocked_lore_in_guide(event, true)) {
    QV_WARNING("open_guide: Skipping opening guide because there is no unlocked lore in the guide category");
    return;
  }
  open_maybe_faded(event, flags, "base_guide");
}

void open_credits(Event& event, const CommandArguments& args, const FlagSet& flags) {
  MemoryObjects& objects = event.game_state().memory_objects();
  // A given panorama wins, then the background already stored for the base. With neither,
  // "credit_bg" is left as it was.
  if (args.contains("panorama"))
    store_background(event, "credit_bg", background_of(args, flags.contains("scroll")));
  else if (auto base = objects.get<PanoramaBackground>("base_bg"))
    store_background(event, "credit_bg", std::move(base));
  // Written on every call, true or false, so a "show_map" from earlier credits does not linger.
  action::apply(std::make_shared<SetGameVar>(event.game_state(), "_base_transparent", Value(flags.contains("show_map"))));
  open_maybe_faded(event, flags, "credit");
}

void open_unit_management(Event& event, const CommandArguments& args, const FlagSet& flags) {
  store_background(event, "base_bg", background_of(args, flags.contains("scroll")));
  open_maybe_faded(event, flags, "base_manage");
}

void open_trade(Event& event, const CommandArguments& args, const FlagSet&) {
  std::shared_ptr<UnitObject> units[2];
  // Both units are looked up before anything is changed, so a failure on the second leaves cursor,
  // memory and state as they were.
  for (int i = 0; i < 2; ++i) {
    const std::string key = i == 0 ? "unit1" : "unit2";
    units[i] = _get_unit(event, args.value(key));
    if (!units[i]) {
      command_failed("open_trade", "Could not find unit {}", args.text(key));
      return;
    }
  }
  GameState& game = event.game_state();
  // The two units travel by different routes: the first becomes the cursor's current unit, the
  // second goes into memory as its memo key.
  if (game.cursor) game.cursor->set_cur_unit(units[0]);
  game.memory().set_item("trade_partner", units[1]->memo_key());
  open_faded(event, "combat_trade");
}

void open_bexp_menu(Event& event, const CommandArguments& args, const FlagSet& flags) {
  store_background(event, "base_bg", background_of(args, false));
  // The variable is set only for a track the resources know. An empty or unknown name leaves its
  // present value standing.
  if (const std::string music = args.text("music"); !music.empty() && event.services().resources().music.get(music))
    action::apply(std::make_shared<SetGameVar>(event.game_state(), "_bexp_menu_music", Value(music)));
  open_maybe_faded(event, flags, "base_bexp_select");
}

void show_minimap(Event& event, const CommandArguments&, const FlagSet&) {
  LevelView* level = event.game_state().level_view();
  // A hidden cursor is shown for the minimap, and the command to hide it again is queued before
  // the event is paused, so it runs once the event resumes. A cursor already visible is left alone
  // and nothing is queued, or it would be hidden afterwards.
  if (LevelCursor* cursor = level ? level->cursor() : nullptr; cursor && cursor->is_hidden()) {
    cursor->show();
    EventParameters hide;
    hide.set("ShowCursor", Value(false));
    queue_command_record(event, "disp_cursor", std::move(hide));
  }
  open(event, "minimap");
}

void open_achievements(Event& event, const CommandArguments& args, const FlagSet&) {
  // The background object is replaced by null and only a name is passed, through the game
  // variable; that name may be empty.
  store_background(event, "base_bg", nullptr);
  action::apply(std::make_shared<SetGameVar>(event.game_state(), "_base_bg_name", Value(args.text("background"))));
  open_faded(event, "base_achievement");
}

void soundroom(Event& event, const CommandArguments& args, const FlagSet& flags) {
  store_background(event, "base_bg", background_of(args, false));
  open_maybe_faded(event, flags, "event_sound_room");
}

// The banner names the item, else the skill, else an icon; else it is
// plain translated text.
void alert(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string text = args.text("string");
  Value fields = Value::dict({{"text", Value(text)}, {"sound", Value()}});
  const std::string item = args.text("item");
  const std::string skill = args.text("skill");
  const std::string icon = args.text("icon");
  std::string_view kind = "CustomIcon";
  // The first name that is actually found wins, in the order item, skill, icon. An unknown item
  // does not stop the search: with an unknown item and a known skill, the banner gets the skill.
  if (!item.empty() && event.services().database().items.get(item))
    fields.set_item("item", Value(item));
  else if (!skill.empty() && event.services().database().skills.get(skill))
    fields.set_item("skill", Value(skill));
  else if (!icon.empty() && get_icon_by_name(icon))
    fields.set_item("icon", Value(icon));
  else {
    // Only this plain kind has its text translated here; the kinds with an icon carry the text as
    // given.
    kind = "Custom";
    fields.set_item("text", Value(translate(text)));
  }
  // The record is added before the state is opened, so the banner's data is there from the start.
  event.game_state().alerts.push_back(Value::make_record(std::string(kind), std::move(fields)));
  open(event, "alert");
}

}  // namespace

void register_screen_opener_commands(EventCommandCatalog& catalog) {
  catalog.add("chapter_title", chapter_title);
  catalog.add("victory_screen", victory_screen);
  catalog.add("records_screen", records_screen);
  catalog.add("open_library", open_library);
  catalog.add("open_guide", open_guide);
  catalog.add("open_credits", open_credits);
  catalog.add("open_unit_management", open_unit_management);
  catalog.add("open_trade", open_trade);
  catalog.add("open_bexp_menu", open_bexp_menu);
  catalog.add("show_minimap", show_minimap);
  catalog.add("open_achievements", open_achievements);
  catalog.add("soundroom", soundroom);
  catalog.add("alert", alert);
}

}  // namespace qv
