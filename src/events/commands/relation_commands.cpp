// The lists other screens read: a unit's own tags, the talk pairs of the
// map, the unlocked lore, the base conversations, the support pairs and
// the market's stock. Tags, talks, lore and supports change through
// actions (the turnwheel rewinds them); base conversations and the market
// are written directly.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/database/database.h"
#include "data/database/support_pair.h"
#include "data/database/support_rank.h"
#include "data/database/tag_catalog.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/support_controller.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// --- tags ------------------------------------------------------------------

template <typename Change>
void change_tag(Event& event, const CommandArguments& args, std::string_view command) {
  // Change is the action type, AddTag or RemoveTag. Both are built from a unit and a tag, which
  // lets one body serve the two commands.
  auto unit = unit_or_error(event, args, "global_unit", command);
  if (!unit) return;
  const std::string tag = args.text("tag");
  // A tag the project does not know is ignored without a word.
  if (event.services().database().tags.get(tag)) action::apply(std::make_shared<Change>(unit, tag));
}

// --- talks -----------------------------------------------------------------

template <typename Change>
void change_talk(Event& event, const CommandArguments& args, std::string_view command) {
  // The units are resolved one after the other, so when the first is missing the second is not
  // looked up and only one error is logged.
  auto unit1 = unit_or_error(event, args, "unit1", command);
  if (!unit1) return;
  auto unit2 = unit_or_error(event, args, "unit2", command);
  if (!unit2) return;
  // The pair is passed in the order the script gave it, using the nids of the units found rather
  // than the raw arguments.
  action::apply(std::make_shared<Change>(unit1->nid, unit2->nid));
}

// --- base conversations ----------------------------------------------------

template <typename V>
void erase(NidMap<V>& map, std::string_view nid) {
  // Returning early spares a rebuild of the whole map when the key is not there.
  if (!map.contains(nid)) return;
  // Removal copies every other entry into a new map in iteration order and then moves it over the
  // old one. Pointers or references into the old entries must not be used afterwards.
  NidMap<V> kept;
  for (const auto& [key, value] : map)
    if (key != nid) kept.set(key, value);
  map = std::move(kept);
}

void add_base_convo(Event& event, const CommandArguments& args, const FlagSet&) {
  // A viewed conversation becomes available again in its old place.
  event.game_state().base_convos.set(args.text("nid"), false);
}

void ignore_base_convo(Event& event, const CommandArguments& args, const FlagSet&) {
  NidMap<bool>& convos = event.game_state().base_convos;
  const std::string nid = args.text("nid");
  const Value ignore = args.value("ignore");
  // Only a conversation already listed is changed, so this command cannot add one. Leaving out
  // "ignore" means true, while an explicit false value clears the mark again.
  if (convos.contains(nid)) convos.set(nid, ignore.is_none() || ignore.truthy());
}

void remove_base_convo(Event& event, const CommandArguments& args, const FlagSet&) {
  // This drops the entry entirely, whereas ignore_base_convo keeps it listed and only changes its
  // flag.
  erase(event.game_state().base_convos, args.text("nid"));
}

// --- supports --------------------------------------------------------------

// The registered unit's nid, else the database unit's (a unit not met yet).
std::optional<NID> support_unit(Event& event, const CommandArguments& args, std::string_view keyword,
                                std::string_view command) {
  const std::string nid = args.text(keyword);
  // The running game is asked first. The database is the fallback, so a support can be changed
  // before the unit has appeared.
  if (auto unit = event.game_state().get_unit(nid)) return unit->nid;
  if (event.services().database().units.get(nid)) return nid;
  QV_ERROR("{}: Couldn't find unit {}", command, nid);
  return std::nullopt;
}

// The run-time pair's nid for the first record joining the two units,
// made when the game has none yet.
std::optional<std::string> support_pair(Event& event, const CommandArguments& args, std::string_view command,
                                        bool needs_rank) {
  // Everything is validated before the pair is created: both units, then the rank if one is
  // needed, then a database record. A failure at any of these steps logs an error and returns
  // nullopt, and no pair is made.
  const auto unit1 = support_unit(event, args, "unit1", command);
  if (!unit1) return std::nullopt;
  const auto unit2 = support_unit(event, args, "unit2", command);
  if (!unit2) return std::nullopt;
  // Only callers that pass needs_rank have a "support_rank" argument to check; the points command
  // passes false.
  if (needs_rank && !event.services().database().support_ranks.get(args.text("support_rank"))) {
    QV_ERROR("{}: Support rank {} not a valid rank!", command, args.text("support_rank"));
    return std::nullopt;
  }
  const auto records = event.services().database().support_pairs.get_pairs(*unit1, *unit2);
  if (records.empty()) {
    QV_ERROR("{}: Couldn't find prefab for units {} and {}", command, *unit1, *unit2);
    return std::nullopt;
  }
  // If several records join the two units, the first one returned is used and the others are
  // ignored.
  std::string nid = records.front()->nid();
  // The pair is created before the nid is returned, so it is there when the caller applies its
  // action. Without a support controller this step is skipped and the nid is returned all the
  // same.
  if (SupportController* supports = event.game_state().supports.get()) supports->create_pair(nid);
  return nid;
}

void increment_support_points(Event& event, const CommandArguments& args, const FlagSet&) {
  // An empty result means the error has already been logged, so nothing more is reported here.
  if (auto pair = support_pair(event, args, "increment_support_points", false))
    action::apply(std::make_shared<IncrementSupportPoints>(event.game_state(), *pair,
                                                           static_cast<int>(args.number("support_points"))));
}

void unlock_support_rank(Event& event, const CommandArguments& args, const FlagSet&) {
  // Passing true has the rank checked against the database first, so the action receives only a
  // rank that exists there.
  if (auto pair = support_pair(event, args, "unlock_support_rank", true))
    action::apply(std::make_shared<UnlockSupportRank>(event.game_state(), *pair, args.text("support_rank")));
}

void disable_support_rank(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto pair = support_pair(event, args, "disable_support_rank", true))
    action::apply(std::make_shared<DisableSupportRank>(event.game_state(), *pair, args.text("support_rank")));
}

// --- market ------------------------------------------------------------------
// A stock of -1 is unlimited, and stays so whatever finite stock is added
// or taken; only removing the entry ends it.

constexpr int kUnlimited = -1;

std::optional<std::string> market_item(const Database& database, const CommandArguments& args,
                                       std::string_view command) {
  const Value named = args.value("item");
  // An item that evaluated to an object is reduced to its key, so scripts can pass either an item
  // or its nid.
  const std::string nid = named.is_object() ? named.as_object().key->str() : args.text("item");
  // The nid must exist in the database, which keeps unknown items out of the stock list.
  if (database.items.get(nid)) return nid;
  QV_ERROR("{}: {} is not a legal item nid", command, nid);
  return std::nullopt;
}

void add_market_item(Event& event, const CommandArguments& args, const FlagSet&) {
  const auto nid = market_item(event.services().database(), args, "add_market_item");
  if (!nid) return;
  NidMap<int>& market = event.game_state().market_items;
  // Leaving out the stock means unlimited.
  const int stock = static_cast<int>(args.number("stock", kUnlimited));
  const int* listed = market.find(*nid);
  // Any negative stock, new or already listed, is stored as -1. Otherwise the amounts add up: 3
  // listed plus 2 gives 5, an unlisted item starts from 0, and -1 listed plus 5 stays -1.
  if (stock < 0 || (listed && *listed < 0))
    market.set(*nid, kUnlimited);
  else
    market.set(*nid, (listed ? *listed : 0) + stock);
}

void remove_market_item(Event& event, const CommandArguments& args, const FlagSet&) {
  const auto nid = market_item(event.services().database(), args, "remove_market_item");
  if (!nid) return;
  NidMap<int>& market = event.game_state().market_items;
  // Here a missing stock becomes 0, which removes the whole entry, the reverse of the unlimited
  // default used when adding.
  const int stock = static_cast<int>(args.number("stock", 0));
  const int* listed = market.find(*nid);
  // An item that is not on the market is left alone without a message.
  if (!listed) return;
  // A stock of 0 removes even an unlimited entry. Otherwise only finite stock shrinks: 5 less 2
  // leaves 3, 2 less 2 reaches 0 and drops the entry, and -1 less 2 stays unlimited.
  if (stock == 0 || (*listed >= 0 && *listed - stock <= 0))
    erase(market, *nid);
  else if (*listed >= 0)
    market.set(*nid, *listed - stock);
}

void clear_market_items(Event& event, const CommandArguments&, const FlagSet&) {
  // Unlimited entries go as well, since the whole map is replaced.
  event.game_state().market_items = NidMap<int>();
}

}  // namespace

void register_relation_commands(EventCommandCatalog& catalog) {
  // The shared templates take a command name in place of the flags, so small lambdas adapt them to
  // the handler signature. That name is the one their error messages print, so it should match the
  // name being registered.
  catalog.add("add_tag", [](Event& e, const CommandArguments& a, const FlagSet&) { change_tag<AddTag>(e, a, "add_tag"); });
  catalog.add("remove_tag",
              [](Event& e, const CommandArguments& a, const FlagSet&) { change_tag<RemoveTag>(e, a, "remove_tag"); });
  catalog.add("add_talk",
              [](Event& e, const CommandArguments& a, const FlagSet&) { change_talk<AddTalk>(e, a, "add_talk"); });
  catalog.add("remove_talk", [](Event& e, const CommandArguments& a, const FlagSet&) {
    change_talk<RemoveTalk>(e, a, "remove_talk");
  });
  // The four talk commands run the same code and differ only in the action type and the name they
  // report.
  catalog.add("hide_talk",
              [](Event& e, const CommandArguments& a, const FlagSet&) { change_talk<HideTalk>(e, a, "hide_talk"); });
  catalog.add("unhide_talk", [](Event& e, const CommandArguments& a, const FlagSet&) {
    change_talk<UnhideTalk>(e, a, "unhide_talk");
  });
  // The lore commands need nothing from the event; the argument text goes straight to the action.
  catalog.add("add_lore", [](Event&, const CommandArguments& a, const FlagSet&) {
    action::apply(std::make_shared<AddLore>(a.text("lore")));
  });
  catalog.add("remove_lore", [](Event&, const CommandArguments& a, const FlagSet&) {
    action::apply(std::make_shared<RemoveLore>(a.text("lore")));
  });
  catalog.add("add_base_convo", add_base_convo);
  catalog.add("ignore_base_convo", ignore_base_convo);
  catalog.add("remove_base_convo", remove_base_convo);
  catalog.add("increment_support_points", increment_support_points);
  catalog.add("unlock_support_rank", unlock_support_rank);
  catalog.add("disable_support_rank", disable_support_rank);
  catalog.add("add_market_item", add_market_item);
  catalog.add("remove_market_item", remove_market_item);
  catalog.add("clear_market_items", clear_market_items);
}

}  // namespace qv
