// choice, unchoice and text_entry: an event hands the player a grid of
// choices or a keyboard and waits for the answer; an event that a pick
// started may keep the grid open.

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/screens/input/player_choice.h"
#include "engine/screens/input/text_entry.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/input_arguments.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Fills a PlayerChoice record from the arguments, stores it in the game's memory under the
// record's key, requests the state that shows it and pauses the event.
void choice(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto record = std::make_shared<PlayerChoice>();
  record->nid = args.text("nid");
  record->header = args.text("title");
  // The rows and their source come from one call, and both are moved out of the result, so it must
  // not be read afterwards.
  TableRows rows = _get_rows_of_table(event, args.value("choices"), flags.contains("expression"));
  record->options = std::move(rows.rows);
  record->options_source = std::move(rows.source);
  record->row_width = static_cast<int>(args.number("row_width", 0));
  record->orientation = orientation_of(args.value("orientation"));
  record->data_type = args.contains("entry_type") ? args.text("entry_type") : "str";
  record->persist = flags.contains("persist");
  record->alignment = alignment_or_position_of(args.value("alignment"));
  // "no_bg" wins over a given background. With neither, the record keeps the background it was
  // built with.
  if (flags.contains("no_bg")) record->background.reset();
  else if (args.contains("bg")) record->background = args.text("bg");
  // An empty nid counts as no event, so the field stays unset.
  if (const std::string on_choose = args.text("event_nid"); !on_choose.empty()) record->event_on_choose = on_choose;
  // The pair is stored in reverse order: dimensions of (3, 5) become a size of (5, 3).
  if (const auto size = size_of(args.value("dimensions"))) record->size = std::pair{size->second, size->first};
  record->no_cursor = flags.contains("no_cursor");
  // Three outcomes: forced on, forced off, or the record's own default when neither flag is given.
  // If both are given, "arrows" wins; the scroll bar below follows the same pattern.
  if (flags.contains("arrows")) record->arrows = true;
  else if (flags.contains("no_arrows")) record->arrows = false;
  if (flags.contains("scroll_bar")) record->scroll_bar = true;
  else if (flags.contains("no_scroll_bar")) record->scroll_bar = false;
  record->text_align = text_align_of(args.value("text_align"));
  record->backable = flags.contains("backable");
  // Taken from the running event now, so the record carries the units, position and local
  // arguments of this moment.
  record->event_context = {event.unit, event.unit2, event.position, event.local_args()};

  GameState& game = event.game_state();
  // Stored before the state change is requested, so the record is in place when the state looks
  // for it. The pointer is moved away here and is null from this line on.
  game.memory_objects().set(std::string(PlayerChoice::memory_key), std::move(record));
  game.state().change("player_choice");
  event.state = EventRunState::paused;
}

// Finds the choice screen directly beneath the event and runs the undo stored for it. Each missing
// piece is thrown as an error and caught at the end, so a failure is logged and the event carries
// on.
void unchoice(Event& event, const CommandArguments&, const FlagSet&) {
  try {
    GameState& game = event.game_state();
    const State* below = game.state().get_prev_state();
    if (!below) throw std::runtime_error("no state beneath the event");
    // Another state beneath is no error: there is simply nothing to undo.
    if (below->name() != PlayerChoice::memory_key) return;
    const auto open = game.memory_objects().get<OpenChoiceScreens>(OpenChoiceScreens::memory_key);
    if (!open) throw std::runtime_error("the choice screen is not open");
    // Open screens are keyed by the state object itself, which tells apart several choices open at
    // once. A choice with nid "shop" then has its undo under "shop_unchoice".
    const auto found = open->nids.find(below);
    if (found == open->nids.end()) throw std::runtime_error("the choice screen is not open");
    const std::string key = found->second + "_unchoice";
    const auto undo = game.memory_objects().get<ChoiceUndo>(key);
    if (!undo || !undo->unchoose) throw std::runtime_error("no " + key + " stored");
    undo->unchoose();
  } catch (const std::exception& failure) {
    QV_ERROR("unchoice: Unchoice failed: {}", failure.what());
  }
}

// Builds the record for the keyboard and hands it over as choice does: store, request the state,
// pause.
void text_entry(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto entry = std::make_shared<TextEntry>();
  entry->nid = args.text("nid");
  entry->header = args.text("string");
  entry->character_limit = static_cast<int>(args.number("character_limit", 16));
  // Anything but a list leaves no groups forbidden.
  if (const Value groups = args.value("illegal_character_list"); groups.is_sequence())
    for (const Value& group : groups.items()) entry->illegal_groups.push_back(group.str());
  entry->force_entry = flags.contains("force_entry");
  entry->minimum = static_cast<int>(args.number("minimum_character_limit", 0));
  if (args.contains("default_string")) {
    const std::string text = args.text("default_string");
    // Must come after the limits and forbidden groups are filled in, because the text is checked
    // against them. A default that does not fit is logged and dropped, and the entry still opens
    // without it.
    if (fits_entry(text, *entry)) entry->default_text = text;
    else QV_ERROR("text_entry: default_string {} violates established restrictions!", text);
  }

  GameState& game = event.game_state();
  game.memory_objects().set(std::string(TextEntry::memory_key), std::move(entry));
  game.state().change("text_entry");
  event.state = EventRunState::paused;
}

}  // namespace

void register_input_commands(EventCommandCatalog& catalog) {
  catalog.add("choice", choice);
  catalog.add("unchoice", unchoice);
  catalog.add("text_entry", text_entry);
}

}  // namespace qv
