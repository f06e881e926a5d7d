// The event's own cards: a location caption, a block of credits rising up
// the screen, and the epilogue cards for one character or a pair, which
// stay among the text boxes until `pop_dialog` takes them away. While the
// event skips, the caption, credits and single card never run (the event
// drops them) and the paired card is not built.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/dialog_cards.h"
#include "events/event.h"

namespace qv {
namespace {

void location_card(Event& event, const CommandArguments& args, const FlagSet&) {
  event.other_boxes.push_back({"", std::make_shared<EventBoxOf<LocationCard>>(args.text("string"))});
  timed_hold(event, LocationCard::exist_time);
}

void credits(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string text = args.text("credits");
  std::vector<std::string> lines;
  if (flags.contains("no_split")) {
    lines.push_back(text);
  } else {
    for (std::size_t start = 0;;) {
      const std::size_t comma = text.find(',', start);
      lines.push_back(text.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  auto box = std::make_shared<EventBoxOf<Credits>>(args.text("role"), std::move(lines), flags.contains("wait"),
                                                    flags.contains("center"));
  const std::int64_t wait = box->card().wait_time();
  event.other_boxes.push_back({"", std::move(box)});
  timed_hold(event, wait);
}

// One side of an epilogue card: its picture, whether it came from a unit,
// and the unit's records.
struct EndingSide {
  Surface picture;
  bool from_unit = false;
  std::optional<EndingRecords> records;
};

std::optional<EndingSide> ending_side(Event& event, const std::string& name) {
  GameState& game = event.game_state();
  if (auto unit = game.get_unit(name); unit && unit->portrait_nid) {
    if (Surface picture = get_portrait_from_nid(*unit->portrait_nid).image) {
      std::optional<EndingRecords> records;
      if (game.records) records = EndingRecords::of(*game.records, unit->nid);
      return EndingSide{std::move(picture), true, records};
    }
  }
  if (Surface picture = get_portrait_from_nid(name).image) return EndingSide{std::move(picture), false, std::nullopt};
  command_failed("ending", "Couldn't find unit or portrait {}", name);
  return std::nullopt;
}

void ending(Event& event, const CommandArguments& args, const FlagSet& flags) {
  std::optional<EndingSide> side = ending_side(event, args.text("portrait"));
  if (!side) return;
  std::shared_ptr<Ending> card =
      std::make_shared<Ending>(event.services(), image_mods::make_translucent(side->picture, 0.2), args.text("title"),
                               args.text("text"), side->records, flags.contains("wait_for_input"));
  event.ending_boxes.push_back(EndingBox{std::move(card), event.text_boxes.size()});
  event.state = EventRunState::dialog;
}

void paired_ending(Event& event, const CommandArguments& args, const FlagSet& flags) {
  if (event.do_skip) return;
  std::optional<EndingSide> left = ending_side(event, args.text("left_portrait"));
  if (!left) return;
  std::optional<EndingSide> right = ending_side(event, args.text("right_portrait"));
  if (!right) return;
  // A unit's face looks right on the left side, towards the partner.
  Surface left_picture = image_mods::make_translucent(left->from_unit ? engine::flip_horiz(left->picture) : left->picture, 0.5);
  std::shared_ptr<Ending> card = std::make_shared<PairedEnding>(
      event.services(), std::move(left_picture), image_mods::make_translucent(right->picture, 0.5),
      args.text("left_title"), args.text("right_title"), args.text("text"), left->records, right->records,
      flags.contains("wait_for_input"));
  event.ending_boxes.push_back(EndingBox{std::move(card), event.text_boxes.size()});
  event.state = EventRunState::dialog;
}

void pop_dialog(Event& event, const CommandArguments&, const FlagSet&) { event.pop_text_box(); }

}  // namespace

void register_event_card_commands(EventCommandCatalog& catalog) {
  catalog.add("location_card", location_card);
  catalog.add("credits", credits);
  catalog.add("ending", ending);
  catalog.add("paired_ending", paired_ending);
  catalog.add("pop_dialog", pop_dialog);
}

}  // namespace qv
