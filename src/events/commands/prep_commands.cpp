// Between battles: parties merged, the formation filled, the preparation
// menu and the base opened with their extra options, the battle map's
// custom options and a shopkeeper's wares. The screens read what these
// commands write into the variables and the game's memory when they start.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Prepares parties, formation and screens between battles. The screen commands turn their list
// arguments into variables or memory entries first, then change the game state and pause the
// event, so the data is in place before the new state is requested. Option lists run in parallel:
// the names fix the length and the other lists are matched to them by index. The party and
// formation commands work through actions on units, items and money and leave the state machine
// alone. An argument that is missing or not a sequence counts as an empty list here.
std::vector<Value> entries_of(const CommandArguments& args, std::string_view parameter) {
  const Value given = args.value(parameter);
  if (!given.is_sequence()) return {};
  return given.items();
}

// The list argument padded with `fill` to one entry per option; nothing,
// after logging "<what> " and the list, when it has more entries than
// options.
std::optional<std::vector<Value>> one_per_option(const CommandArguments& args, std::string_view parameter,
                                                 std::size_t options, const Value& fill, std::string_view what) {
  std::vector<Value> entries = entries_of(args, parameter);
  if (entries.size() > options) {
    QV_ERROR("{}{}", what, Value::list(entries).repr());
    return std::nullopt;
  }
  // Missing entries are filled at the end: with three options, a list of one flag keeps that flag
  // and gets two fills. An argument left out entirely gives fills alone.
  entries.resize(options, fill);
  return entries;
}

// Turns "enabled" flags into the "disabled" flags that some variables hold. Each entry is judged
// by its truthiness, so the result holds plain bools whatever the event passed.
std::vector<Value> negated(const std::vector<Value>& flags) {
  std::vector<Value> out;
  out.reserve(flags.size());
  for (const Value& flag : flags) out.emplace_back(!flag.truthy());
  return out;
}

// Wraps the write in an action, so callers need not touch the game variables directly.
void set_game_var(const GameState& game, const std::string& nid, Value value) {
  action::apply(std::make_shared<SetGameVar>(game, nid, std::move(value)));
}

// Moves units, convoy, money and bexp from the second party to the first. The emptied party itself
// is not removed.
void merge_parties(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string host = args.text("party1");
  const std::string guest = args.text("party2");
  // Both parties are checked before the first change, so an unknown nid leaves everything as it
  // was.
  for (const std::string& nid : {host, guest}) {
    if (!event.services().database().parties.get(nid)) {
      QV_ERROR("merge_parties: Could not locate party {}", nid);
      return;
    }
  }
  GameState& g = event.game_state();
  PartyObject& guest_party = g.get_party(guest);
  for (const auto& unit : g.registries().units())
    if (unit->party == guest) action::apply(std::make_shared<ChangeParty>(unit, host));
  // A copy, so that the loop does not walk the guest's own convoy while the actions take items out
  // of it.
  const std::vector<std::shared_ptr<ItemObject>> convoy = guest_party.convoy;
  for (const auto& item : convoy) {
    action::apply(std::make_shared<RemoveItemFromConvoy>(item, guest));
    action::apply(std::make_shared<PutItemInConvoy>(item, host));
  }
  // The amount is read once and used for both actions: with 300 in the guest party, the host gains
  // 300 and the guest gains -300, which brings it to 0.
  const int money = guest_party.money;
  action::apply(std::make_shared<GainMoney>(host, money));
  action::apply(std::make_shared<GainMoney>(guest, -money));
  const int bexp = guest_party.bexp;
  action::apply(std::make_shared<GiveBexp>(host, bexp));
  action::apply(std::make_shared<GiveBexp>(guest, -bexp));
}

// Living party units that are off the map, may deploy and are not carried,
// the Required ones first.
std::vector<std::shared_ptr<UnitObject>> formation_candidates(GameState& g) {
  std::set<NID> carried;
  for (const auto& unit : g.get_travelers()) carried.insert(unit->nid);
  // Tired units stay behind only when the database constant is on and the game variable equals 1;
  // either one alone has no effect.
  const bool tired_stay = g.services().database().constants.is_on("fatigue") && g.game_vars.get("_fatigue") == Value(1);
  std::vector<std::shared_ptr<UnitObject>> candidates;
  for (auto& unit : g.get_units_in_party()) {
    if (unit->position || unit->has_tag("Blacklist") || carried.contains(unit->nid)) continue;
    // Reaching the maximum is enough to be left out: 10 of 10 stays behind, 9 of 10 may deploy.
    if (tired_stay && unit->get_fatigue() >= unit->get_max_fatigue()) continue;
    candidates.push_back(std::move(unit));
  }
  // The stable form keeps the party order inside both groups: A, B (Required), C, D (Required)
  // becomes B, D, A, C. The caller fills tiles from the front, so this order decides who gets a
  // place when tiles are short.
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const auto& unit) { return unit->has_tag("Required"); });
  return candidates;
}

// Pairs candidates with open formation spots by index, first with first, and leaves the rest off
// the map.
void arrange_formation(Event& event, const CommandArguments&, const FlagSet&) {
  GameState& g = event.game_state();
  const auto candidates = formation_candidates(g);
  const std::vector<Point> tiles = g.get_open_formation_spots();
  const Value slots_var = g.level_vars.get("_prep_slots");
  // Without an integer in the variable, the number of open tiles is the limit. A negative value is
  // raised to 0 before the cast, since as std::size_t it would turn into a huge count.
  const std::size_t slots =
      slots_var.is_int() ? static_cast<std::size_t>(std::max<std::int64_t>(0, slots_var.as_int())) : tiles.size();
  // The smallest of the three counts keeps both indexes in range: 5 slots, 8 tiles and 6
  // candidates place 5 units.
  const std::size_t placed = std::min({slots, tiles.size(), candidates.size()});
  for (std::size_t i = 0; i < placed; ++i) {
    action::execute(std::make_shared<ArriveOnMap>(candidates[i], tiles[i]));
    action::execute(std::make_shared<Reset>(candidates[i]));
  }
}

// Fills the variables for the preparation menu, then picks the compact or the full menu state. An
// option list that is too long ends the command before any state change, so the event is not
// paused.
void prep(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  action::apply(std::make_shared<SetLevelVar>(event.game_state(), "_prep_pick",
                                              Value(args.value("pick_units_enabled").truthy())));
  // Without music the variable is not written, so an earlier value stays.
  if (const std::string music = args.text("music"); !music.empty())
    set_game_var(event.game_state(), "_prep_music", Value(music));
  const std::vector<Value> names = entries_of(args, "other_options");
  if (!names.empty()) {
    const std::size_t n = names.size();
    const auto enabled =
        one_per_option(args, "other_options_enabled", n, Value(false), "prep: too many bools in option enabled list: ");
    if (!enabled) return;
    set_game_var(event.game_state(), "_prep_options_enabled", Value::list(*enabled));
    const auto events =
        one_per_option(args, "other_options_on_select", n, Value(), "prep: too many events in option event list: ");
    if (!events) return;
    set_game_var(event.game_state(), "_prep_options_events", Value::list(*events));
    set_game_var(event.game_state(), "_prep_additional_options", Value::list(names));
    const auto descriptions = one_per_option(args, "other_options_description", n, Value(""),
                                             "prep: too many strs in option description list: ");
    if (!descriptions) return;
    set_game_var(event.game_state(), "_prep_options_info_descs", Value::list(*descriptions));
  } else {
    // Clearing all four lists keeps options from an earlier call out of this menu.
    for (const char* nid :
         {"_prep_options_enabled", "_prep_options_events", "_prep_options_info_descs", "_prep_additional_options"})
      set_game_var(event.game_state(), nid, Value::list());
  }
  if (flags.contains("compact")) {
    g.state().change("prep_compact_main");
    LevelObject* level = g.level();
    // With no level loaded, or with the matching flag given, the text is empty. The list below
    // still has two entries, objective first and name second.
    const std::string objective = level && !flags.contains("no_obj_disp") ? level->objective.simple : "";
    const std::string name = level && !flags.contains("no_chap_disp") ? level->name : "";
    g.game_vars.set("_prep_compact_disp", Value::list({Value(objective), Value(name)}));
  } else {
    g.state().change("prep_main");
  }
  event.state = EventRunState::paused;
}

// Works like prep for the base screen, but stores the option flags inverted, under a "disabled"
// name, and takes no descriptions.
void base(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  set_game_var(event.game_state(), "_base_bg_name", Value(args.text("background")));
  if (const std::string music = args.text("music"); !music.empty())
    set_game_var(event.game_state(), "_base_music", Value(music));
  const std::vector<Value> names = entries_of(args, "other_options");
  if (!names.empty()) {
    const std::size_t n = names.size();
    const auto enabled =
        one_per_option(args, "other_options_enabled", n, Value(true), "base: too many bools in option enabled list: ");
    if (!enabled) return;
    set_game_var(event.game_state(), "_base_options_disabled", Value::list(negated(*enabled)));
    const auto events =
        one_per_option(args, "other_options_on_select", n, Value(), "base: too many events in option event list: ");
    if (!events) return;
    set_game_var(event.game_state(), "_base_options_events", Value::list(*events));
    set_game_var(event.game_state(), "_base_additional_options", Value::list(names));
  } else {
    for (const char* nid : {"_base_options_disabled", "_base_options_events", "_base_additional_options"})
      set_game_var(event.game_state(), nid, Value::list());
  }
  // Written on each call that gets this far, so a missing flag resets it to false.
  set_game_var(event.game_state(), "_base_transparent", Value(flags.contains("show_map")));
  g.state().change("base_main");
  event.state = EventRunState::paused;
}

// Only stores variables: there is no state change and no pause. With no names the length is 0, so
// empty lists replace the old ones, and an entry in any of the other lists counts as too many.
void set_custom_options(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::vector<Value> names = entries_of(args, "custom_options");
  const std::size_t n = names.size();
  const auto enabled = one_per_option(args, "custom_options_enabled", n, Value(true),
                                      "set_custom_options: too many bools in option enabled list: ");
  if (!enabled) return;
  set_game_var(event.game_state(), "_custom_options_disabled", Value::list(negated(*enabled)));
  // The padding helper cannot be used because the default differs per option. For the names Talk
  // and Map with one description "Chat", the result is "Chat" and "Map_desc".
  const std::vector<Value> given = entries_of(args, "custom_options_desc");
  if (given.size() > n) {
    QV_ERROR("set_custom_options: too many descriptions in option description list: {}", Value::list(given).repr());
    return;
  }
  std::vector<Value> descriptions;
  descriptions.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    descriptions.push_back(i < given.size() ? given[i] : Value(names[i].str() + "_desc"));
  set_game_var(event.game_state(), "_custom_info_desc", Value::list(descriptions));
  const auto events = one_per_option(args, "custom_options_on_select", n, Value(),
                                     "set_custom_options: too many events in option event list: ");
  if (!events) return;
  set_game_var(event.game_state(), "_custom_options_events", Value::list(*events));
  set_game_var(event.game_state(), "_custom_additional_options", Value::list(names));
}

std::string lowered(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The game variable counting what the shop has sold of that item.
std::string purchase_counter(const std::string& shop_id, const std::string& item_nid) {
  // Shop "s1" and item "sword" give "__shop_s1_sword". Shops that share an id therefore share
  // their counts.
  return "__shop_" + shop_id + "_" + item_nid;
}

void shop(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  const bool preview = flags.contains("preview");
  auto unit = _get_unit(event, args.value("unit"));
  // A preview may run without a visitor; current_unit is then stored as an empty Value.
  if (!unit && !preview) {
    QV_ERROR("shop: Must have a unit visit the shop!");
    return;
  }
  const std::string given_id = args.text("shop_id");
  // Without an id the event's nid stands in, so unnamed shops opened by the same event use the
  // same purchase counters.
  const std::string shop_id = given_id.empty() ? event.nid() : given_id;
  Value& memory = g.memory();
  memory.set_item("shop_id", Value(shop_id));
  memory.set_item("current_unit", unit ? Value::make_object("UnitObject", Value(unit->nid)) : Value());

  // A stock entry follows its ware: a ware the database lacks is skipped
  // with its entry, so no later ware takes its stock; entries beyond the
  // wares are cut.
  const std::vector<Value> wares = entries_of(args, "item_list");
  const std::vector<Value> stock_given = entries_of(args, "stock_list");
  auto items = std::make_shared<ItemList>();
  std::vector<Value> stock;
  for (std::size_t i = 0; i < wares.size(); ++i) {
    // Wares are created one at a time, so that an empty result can be tied to its own index and
    // stock entry.
    const ItemEntry entry{wares[i].str()};
    auto made = create_items(unit.get(), std::span<const ItemEntry>(&entry, 1));
    if (made.empty()) continue;
    items->push_back(std::move(made.front()));
    // A ware past the end of the stock list is still for sale but adds no stock entry, so the
    // stock list can be shorter than the item list.
    if (i >= stock_given.size()) continue;
    std::int64_t left = stock_given[i].is_int() ? stock_given[i].as_int() : -1;
    const Value bought = g.game_vars.get(purchase_counter(shop_id, entry.nid));
    // The event gives the starting stock, and earlier purchases come off it: a stock of 5 with 2
    // bought leaves 3.
    if (bought.is_int()) left -= bought.as_int();
    stock.emplace_back(left);
  }
  g.memory_objects().set("shop_items", items);
  memory.set_item("preview", Value(preview));
  const std::string flavor = args.text("shop_flavor");
  memory.set_item("shop_flavor", Value(flavor.empty() ? std::string("armory") : lowered(flavor)));
  // No stock list at all is stored as an empty Value, which keeps it distinct from a list of
  // remaining amounts.
  memory.set_item("shop_stock", stock_given.empty() ? Value() : Value::list(std::move(stock)));
  g.state().change("shop");
  event.state = EventRunState::paused;
}

}  // namespace

// The handlers above are local to this file, so this is what makes them reachable, under the names
// given here.
void register_prep_commands(EventCommandCatalog& catalog) {
  catalog.add("merge_parties", merge_parties);
  catalog.add("arrange_formation", arrange_formation);
  catalog.add("prep", prep);
  catalog.add("base", base);
  catalog.add("set_custom_options", set_custom_options);
  catalog.add("shop", shop);
}

}  // namespace qv
