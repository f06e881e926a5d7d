// Loads damaged copies of real saves of the demo, each damaged in one place
// by a fixed-seed random choice, through the public load functions: slot
// saves and their summaries, the suspend, the cross-save records and
// achievements, and the settings file. Damage is to the text (truncated,
// retyped, deeply nested, huge numbers), to the tree (a value retyped, a
// key removed, an element repeated) or to the meaning (the faults players'
// saves were found to hold: units stacked or off the map, impossible
// carries, items held twice, self-parented items and skills, names the
// project lacks, huge regions and bounds, logged actions emptied or
// relabelled). Each load is refused naming the file, or loads and then
// holds the board's rules, saves again and walks its turnwheel back and
// forth; none escapes with an exception or takes long.
//
// The CI runs a sample; scripts/save_fuzz.sh runs the whole set
// (QV_SAVE_FUZZ_ROUNDS) and prints the table of outcomes.

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/board/game_board.h"
#include "engine/game/achievements.h"
#include "engine/game/save_check.h"
#include "engine/game/save_slots.h"
#include "engine/objects/level_object.h"
#include "data/database/klass.h"
#include "utilities/primitive_counter.h"
#include "harness/log_capture.h"
#include "engine/game/demo_save_fixture.h"
#include "utilities/file_utils.h"
#include "utilities/json_reader.h"
#include "utilities/json_value.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// One random sequence, started from this seed, decides which file is damaged and how. Damager
// makes the change, the test writes it over the real save and loads it, and then broken_rules,
// first_change and play_on judge the loaded game. The draws are consumed in order, so one added or
// removed anywhere changes the damage of the rounds after it.
constexpr std::uint32_t SEED = 51;

// Unset means 150 rounds. atoi gives 0 for text that is no number, and max lifts that and negative
// values to one round.
int fuzz_rounds() {
  const char* configured = std::getenv("QV_SAVE_FUZZ_ROUNDS");
  return configured ? std::max(1, std::atoi(configured)) : 150;
}

class Damager {
 public:
  explicit Damager(std::uint32_t seed) : random_(seed) {}

  // Gives 0 to n - 1, or 0 without drawing when n is 0, so empty text needs no check by the
  // caller. The standard fixes the output of mt19937, and a plain modulo keeps the choices equal
  // across standard libraries, which a distribution class would not.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    // The vector must not be empty, since index 0 is read regardless. The result is a reference
    // into it, so a caller passing a temporary has to copy the value within the same expression.
    return from[below(from.size())];
  }

  std::string damage_text(const std::string& text) {
    switch (below(5)) {
      // The kept length is below the full size, so at least the last byte of a non-empty text is
      // lost, and possibly all of it.
      case 0: return text.substr(0, below(text.size()));
      case 1: {
        // JSON punctuation, a byte that cannot occur in UTF-8 and a control character. One byte is
        // overwritten, so the length stays the same.
        static const std::string bytes = "{}[]\",:0-e \xff\x01";
        std::string out = text;
        if (!out.empty()) out[below(out.size())] = bytes[below(bytes.size())];
        return out;
      }
      case 2: {  // a value nested deep
        // One digit becomes 150 to 199 nested lists around a 1. The search starts at a random
        // offset, and text with no digit from there on is left as it was. A digit inside a longer
        // number gives broken syntax instead: 42 can become 4[[...1...]].
        const std::size_t depth = 150 + below(50);
        std::string out = text;
        const std::size_t at = out.find_first_of("0123456789", below(out.size()));
        if (at != std::string::npos) out.replace(at, 1, std::string(depth, '[') + "1" + std::string(depth, ']'));
        return out;
      }
      case 3: {
        std::string out = text;
        const std::size_t at = out.find_first_of("0123456789", below(out.size()));
        if (at != std::string::npos)
          out.replace(at, 1, pick(std::vector<std::string>{"1e308", "1e400", "99999999999999999999", "-1", "0.5"}));
        // 1e400 is beyond a double and the twenty nines are beyond 64 bits. The others parse, but
        // may be the wrong sign or kind for their field.
        return out;
      }
      // Replaces the whole document: with nothing, or with valid JSON that is mostly of the wrong
      // kind or lacks its keys.
      default: return pick(std::vector<std::string>{"", "null", "{}", "[]", "7", "\"text\""});
    }
  }

  // Gathers a pointer to the value itself and to those nested in sequences and dictionaries;
  // dictionary keys are not included. Adding to or erasing from a container can leave pointers
  // dangling, so damage_tree makes a single change per collection.
  static void collect(Value& value, std::vector<Value*>& out) {
    out.push_back(&value);
    if (value.is_sequence())
      for (Value& item : value.items()) collect(item, out);
    else if (value.is_dict())
      for (auto& [key, item] : value.as_dict().entries) collect(item, out);
  }

  // Gives false when the drawn damage does not fit the drawn value, such as removing a key from a
  // number; the tree is then untouched and the caller skips the round.
  bool damage_tree(Value& root) {
    std::vector<Value*> values;
    collect(root, values);
    Value& target = *values[below(values.size())];
    static const std::vector<Value> retypes = {Value(),         Value(7),        Value(-1),   Value(1e308),
                                               Value("x"),      Value(true),     Value::list(), Value::dict(),
                                               Value(99999999), Value(-99999999), Value::tuple({99, 99})};
    switch (below(3)) {
      case 0: target = pick(retypes); return true;
      case 1:
        if (target.is_dict() && !target.as_dict().entries.empty()) {
          auto& entries = target.as_dict().entries;
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(below(entries.size())));
          return true;
        }
        return false;
      default:
        if ((target.is_list() || target.is_tuple()) && !target.items().empty()) {
          // [a, b] can become [a, b, a]: an id appears twice, or a pair such as a position gets a
          // third element.
          target.items().push_back(target.items()[below(target.items().size())]);
          return true;
        }
        return false;
    }
  }

 private:
  std::mt19937 random_;
};

// The index wraps, so callers can draw below(9) whatever the number of units: with four units, 7
// gives the unit at index 3. The pointer is into the state itself, so edits through it land in the
// save. Null when there are no units.
Value* unit_named(Value& state, std::size_t i) {
  auto& units = state.find("units")->items();
  return units.empty() ? nullptr : &units[i % units.size()];
}

// The faults found in players' saves, each applied to a state dictionary.
using MeaningDamage = std::function<void(Value&, Damager&)>;
// Built once. The name goes into the failure trace and the function edits the state in place. Some
// find nothing to change, for example when two draws give the same unit, and the round then loads
// an undamaged state.
const std::vector<std::pair<const char*, MeaningDamage>>& meaning_damages() {
  static const std::vector<std::pair<const char*, MeaningDamage>> damages = {
      {"stacked units",
       [](Value& s, Damager& d) {
         Value* a = unit_named(s, d.below(9));
         Value* b = unit_named(s, d.below(9));
         if (a && b) b->set_item(Value("position"), a->get("position"));
       }},
      {"unit off the map",
       [](Value& s, Damager& d) {
         // Past the far edge, before the near edge, and the largest 32-bit int, where adding one
         // to x would overflow.
         if (Value* u = unit_named(s, d.below(9)))
           u->set_item(Value("position"), d.pick(std::vector<Value>{Value::list({99, 99}), Value::list({-3, 2}),
                                                                   Value::list({2147483647, 0})}));
       }},
      {"impossible carry",
       [](Value& s, Damager& d) {
         Value* a = unit_named(s, d.below(9));
         Value* b = unit_named(s, d.below(9));
         if (!a || !b) return;
         // The unit carries itself, another unit, or a name no unit has. Half the time b is also
         // made to carry a, which closes a pair when a was given b.
         a->set_item(Value("traveler"), d.pick(std::vector<Value>{a->get("nid"), b->get("nid"), Value("Ghost")}));
         if (d.below(2)) b->set_item(Value("traveler"), a->get("nid"));
       }},
      {"item held twice",
       [](Value& s, Damager& d) {
         Value* a = unit_named(s, d.below(9));
         Value* b = unit_named(s, d.below(9));
         if (a && b && a->get("items").size() > 0) b->find("items")->push_back(a->get("items").items()[0]);
       }},
      {"self-parented item or skill",
       [](Value& s, Damager& d) {
         for (const char* list : {"items", "skills"}) {
           auto& objects = s.find(list)->items();
           if (objects.empty()) continue;
           Value& object = objects[d.below(objects.size())];
           // The object's own uid goes in as its parent or child. For subitems this is a bare uid
           // where the field otherwise takes a list, so the type is wrong as well.
           object.set_item(Value(std::string(list) == "items" ? (d.below(2) ? "command_item" : "subitems") : "subskill"),
                           object.get("uid"));
         }
       }},
      {"names the project lacks",
       [](Value& s, Damager& d) {
         if (Value* u = unit_named(s, d.below(9)))
           u->set_item(Value(d.pick(std::vector<std::string>{"faction", "ai", "roam_ai", "prefab_nid"})), Value("Gone"));
       }},
      {"huge regions and bounds",
       [](Value& s, Damager& d) {
         for (Value& region : s.find("regions")->items()) {
           region.set_item(Value("sub_nid"), Value("99999999"));
           if (d.below(2)) region.set_item(Value("size"), Value::list({99999, 99999}));
         }
         // One box far too large, one starting below zero and one whose far corner comes before
         // its near one, matching the bounds rules in broken_rules.
         s.set_item(Value("bounds"), d.pick(std::vector<Value>{Value::tuple({0, 0, 1000, 1000}),
                                                               Value::tuple({-5, -5, 3, 3}), Value::tuple({9, 9, 2, 2})}));
       }},
      {"logged action emptied or relabelled",
       [](Value& s, Damager& d) {
         // The log's first element is the list of entries, each holding an action's name and then
         // its data. Relabelling leaves one action's data under another's name, so the decoder
         // meets fields it did not expect.
         auto& entries = s.find("action_log")->items()[0].items();
         if (entries.empty()) return;
         Value& entry = entries[d.below(entries.size())];
         if (d.below(2))
           entry.items()[1] = Value::dict();
         else
           entry.items()[0] = Value(d.pick(std::vector<std::string>{"ChangeHP", "SetItemOwner", "SetName", "ArriveOnMap",
                                                                   "SwooshOut", "Message"}));
       }},
      {"hit points out of range",
       [](Value& s, Damager& d) {
         if (Value* u = unit_named(s, d.below(9)))
           u->set_item(Value("current_hp"), Value(d.pick(std::vector<int>{-5, 99999, 61})));
       }},
      {"level or experience out of range",
       [](Value& s, Damager& d) {
         if (Value* u = unit_named(s, d.below(9))) {
           // broken_rules accepts levels from 1 to the class maximum and experience from 0 to 99,
           // so 0 and 100 sit just outside.
           u->set_item(Value("level"), Value(d.pick(std::vector<int>{0, -3, 21, 999})));
           if (d.below(2)) u->set_item(Value("exp"), Value(d.pick(std::vector<int>{-1, 100, 5000})));
         }
       }},
      {"stats out of range or of no catalog",
       [](Value& s, Damager& d) {
         Value* u = unit_named(s, d.below(9));
         if (!u) return;
         Value* stats = u->find("stats");
         switch (d.below(4)) {
           case 0: stats->set_item(Value("STR"), Value(-3)); break;
           // Fits a 32-bit int but is over the 1,000,000,000 broken_rules accepts; two such values
           // added together would overflow.
           case 1: stats->set_item(Value("DEF"), Value(1'500'000'000)); break;
           case 2: stats->set_item(Value("NOSTAT"), Value(5)); break;
           default: u->find("growths")->set_item(Value("NOSTAT"), Value(40)); break;
         }
       }},
      {"hit point stat missing",
       [](Value& s, Damager& d) {
         if (Value* u = unit_named(s, d.below(9))) u->find("stats")->erase(Value("HP"));
       }},
      {"class of no catalog",
       [](Value& s, Damager& d) {
         if (Value* u = unit_named(s, d.below(9))) u->set_item(Value("klass"), Value("NOCLASS"));
       }},
      {"items each the other's sub-item",
       [](Value& s, Damager& d) {
         auto& items = s.find("items")->items();
         if (items.size() < 2) return;
         Value& a = items[d.below(items.size())];
         Value& b = items[d.below(items.size())];
         // Both draws can land on the same item, which is the self-parented case above and not
         // this one.
         if (&a == &b) return;
         a.set_item(Value("subitems"), Value::list({b.get("uid")}));
         if (d.below(2))
           b.set_item(Value("subitems"), Value::list({a.get("uid")}));
         else
           b.set_item(Value("command_item"), a.get("uid"));
       }},
      {"item owner that is no unit",
       [](Value& s, Damager& d) {
         auto& items = s.find("items")->items();
         if (!items.empty()) items[d.below(items.size())].set_item(Value("owner_nid"), Value("Ghost"));
       }},
      {"level, party or mode the project lacks",
       [](Value& s, Damager& d) {
         switch (d.below(4)) {
           case 0: s.find("level")->set_item(Value("nid"), Value("Gone")); break;
           case 1: s.set_item(Value("current_party"), Value("Gone")); break;
           case 2: s.find("current_mode")->set_item(Value("nid"), Value("Gone")); break;
           default: {
             // Goes through PrimitiveCounter so that the variables are written back in the form
             // that class saves, with only this name changed.
             PrimitiveCounter vars = PrimitiveCounter::from_value(s.get("game_vars"));
             vars.set("_next_level_nid", Value("Gone"));
             s.set_item(Value("game_vars"), vars.to_value());
           }
         }
       }},
      {"team colour lost",
       [](Value& s, Damager& d) {
         auto& teams = s.find("teams")->items();
         if (!teams.empty()) teams[d.below(teams.size())].erase(Value("combat_color"));
       }},
      {"title screens over the level",
       [](Value& s, Damager& d) {
         // The first list is the screen stack, which broken_rules reads back from the first
         // element of the saved state.
         s.set_item(Value("state"), Value::tuple({Value::list({d.below(2) ? "title_start" : "title_main"}), Value::list()}));
       }},
      {"fog and terrain statuses off the map",
       [](Value& s, Damager& d) {
         s.set_item(Value("fog_state"), Value::set({Value::tuple({99999999, 3}), Value::tuple({1, 1})}));
         Value statuses = Value::dict({{Value::tuple({-1, 500, "Gone"}), Value(d.below(2) ? 100 : 99999)}});
         s.set_item(Value("terrain_status_registry"), std::move(statuses));
       }},
  };
  return damages;
}

// What a loaded game must hold; each broken rule as a line.
std::vector<std::string> broken_rules(GameState& g) {
  std::vector<std::string> broken;
  // Shared by all units, so an item listed twice is caught whether the second holder is another
  // unit or the same one.
  std::set<const ItemObject*> held;
  std::map<NID, NID> carries;
  for (const auto& unit : g.get_all_units()) {
    if (unit->position && g.board) {
      // The tile is looked up only once it is known to be on the map. The board gives one unit per
      // tile, so of two stacked units at least one finds the other in its place.
      if (!g.board->on_map(*unit->position)) broken.push_back(unit->nid + " is off the map");
      else if (g.board->get_unit(unit->position) != unit.get()) broken.push_back(unit->nid + " shares its tile");
    }
    for (const auto& item : unit->items)
      if (!held.insert(item.get()).second) broken.push_back(unit->nid + " holds an item another unit holds");
    if (unit->traveler) {
      if (*unit->traveler == unit->nid || !g.get_unit(*unit->traveler)) broken.push_back(unit->nid + " carries badly");
      // Only noted here; whether two units carry each other is judged below, once the carriers are
      // all known.
      carries[unit->nid] = *unit->traveler;
    }
    if (unit->faction && !db().factions.get(*unit->faction)) broken.push_back(unit->nid + " has a lost faction");
    if (unit->ai && !db().ai.get(*unit->ai)) broken.push_back(unit->nid + " has a lost AI");
  }
  for (const auto& unit : g.get_all_units()) {
    const int hp = unit->get_hp();
    if (hp < 0 || hp > unit->get_max_hp()) broken.push_back(unit->nid + " has HP out of range");
    const Klass* klass = unit->klass ? db().classes.get(*unit->klass) : nullptr;
    if (!klass) broken.push_back(unit->nid + " has a class of no catalog");
    else if (unit->level < 1 || unit->level > klass->max_level) broken.push_back(unit->nid + " has a level out of range");
    if (unit->exp < 0 || unit->exp > 99) broken.push_back(unit->nid + " has experience out of range");
    if (!unit->stats.contains("HP")) broken.push_back(unit->nid + " has no HP stat");
    for (const auto& [stat, value] : unit->stats) {
      if (!db().stats.get(stat)) broken.push_back(unit->nid + " has a stat of no catalog");
      if (value < 0 || value > 1'000'000'000) broken.push_back(unit->nid + " has a stat out of range");
    }
  }
  for (const auto& [uid, item] : g.registries().item_registry) {
    std::set<const ItemObject*> seen;
    // Climbs from the item through its parents. In a loop A, B, A the second A is already in the
    // set, which ends the walk; without the set it would never end.
    for (std::shared_ptr<ItemObject> at = item; at; at = at->parent_item.lock())
      if (!seen.insert(at.get()).second) {
        broken.push_back(item->str() + " holds itself through its sub-items");
        break;
      }
    if (item->owner_nid && !g.get_unit(*item->owner_nid)) broken.push_back(item->str() + " is owned by no unit");
  }
  if (g.current_mode && !db().difficulty_modes.get(g.current_mode->nid)) broken.push_back("the mode is of no catalog");
  // A party counts as known if either the project or the game itself has it.
  if (const auto party = g.current_party(); party && !db().parties.get(*party) && !g.parties.contains(*party))
    broken.push_back("the current party is of no catalog");
  const Value screens = g.state().save();
  // The last name in the stack is the screen on top. Title screens are a fault only while a level
  // is loaded.
  if (const Value& stacked = screens.items()[0];
      g.level() && stacked.size() > 0 && stacked.items().back().as_string().starts_with("title"))
    broken.push_back("a title screen is stacked over the level");
  for (const auto& [carrier, carried] : carries)
    if (const auto back = carries.find(carried); back != carries.end() && back->second == carrier)
      broken.push_back(carrier + " and " + carried + " carry each other");
  for (const auto& [uid, item] : g.registries().item_registry) {
    if (item->command_item == item) broken.push_back(item->str() + " is its own command item");
    for (const auto& sub : item->subitems)
      if (sub == item) broken.push_back(item->str() + " is its own sub-item");
  }
  for (const auto& [uid, skill] : g.registries().skill_registry)
    if (skill->subskill == skill) broken.push_back(skill->str() + " is its own child skill");
  if (g.board) {
    const Bounds& b = g.board->bounds();
    // Right and bottom are inclusive, so on a map 10 wide the largest right is 9.
    if (b.left < 0 || b.top < 0 || b.right >= g.board->width() || b.bottom >= g.board->height() || b.left > b.right ||
        b.top > b.bottom)
      broken.push_back("the bounds leave the map");
  }
  return broken;
}

// Serves as an outcome, as a key of the table and in the comparisons, so these have to share one
// text.
constexpr const char* kChangedWithoutAWarning = "changed without a warning";

// Where the loaded game's state dictionary `after` differs from the one the
// load read, `before`, as a path ("units[2].current_hp: 7 became 0"); empty
// when they agree. A key the load read but did not keep, and a key it added
// (a default for one the save lacks), are differences too.
std::string first_change(const Value& before, const Value& after, const std::string& path = "state") {
  if (before == after) return {};
  if (before.is_dict() && after.is_dict()) {
    // This pass finds keys dropped or changed, the next one keys added. If neither explains the
    // difference, the last line reports the whole value, so unequal values never come back as
    // agreeing.
    for (const auto& [key, value] : before.as_dict().entries) {
      const Value* kept = after.find(key);
      const std::string inner = path + "." + key.str();
      if (!kept) return inner + ": dropped";
      if (std::string change = first_change(value, *kept, inner); !change.empty()) return change;
    }
    for (const auto& [key, value] : after.as_dict().entries)
      if (!before.find(key)) return path + "." + key.str() + ": added as " + value.repr().substr(0, 80);
  } else if ((before.is_list() || before.is_tuple()) && (after.is_list() || after.is_tuple()) &&
             before.size() == after.size()) {
    for (std::size_t i = 0; i < before.size(); ++i)
      if (std::string change = first_change(before.items()[i], after.items()[i], fmt::format("{}[{}]", path, i));
          !change.empty())
        return change;
  } else if (before.is_record() && after.is_record() && before.as_record().type == after.as_record().type) {
    return first_change(*before.as_record().payload, *after.as_record().payload, path);
  }
  // Both sides are cut to 80 characters, so a difference in a large list stays readable.
  return path + ": " + before.repr().substr(0, 80) + " became " + after.repr().substr(0, 80);
}

// How a load that held the board's rules went: whether it changed what it
// read, and whether a warning named the file.
std::string load_outcome(bool changed, bool warned) {
  // A warning settles it whether or not something changed: a repair that was announced is fine, a
  // silent one is not.
  if (warned) return "loaded with warnings";
  return changed ? kChangedWithoutAWarning : "loaded clean";
}

// Plays on after a load: saves again and walks the turnwheel back to its
// floor and forward again. Gives the first error.
std::string play_on(GameState& g) {
  try {
    // The bytes are dropped; what counts is whether encoding the loaded state throws.
    write_save_bytes(g.save().first, g.save_types());
    ActionLog& log = g.action_log();
    while (!log.at_far_past()) log.run_action_backward();
    while (!log.at_far_future()) log.run_action_forward();
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

class SaveFuzzTest : public DemoSaveFixture {};

// The fuzz's count of loads that changed what they read without a word is
// real: an unchanged load counts clean, a value the loaded game holds
// otherwise than the save (as a silent change would leave it) and a key the
// load added count as changes, and a warning naming the file makes either
// a warned load.
TEST_F(SaveFuzzTest, ALoadThatChangesWhatItReadWithoutAWarningIsCounted) {
  play(Moment::MidTurn);
  ASSERT_TRUE(suspend_game(g, "battle", 0));
  wait_for_saves();
  // Read after wait_for_saves, so that the file is complete, and before the load, as the state to
  // compare with.
  const Value read = read_save_file("saves/quorvane_demo-0.p", g.save_types());
  SaveSlot slot("saves/quorvane_demo-0.pmeta", 0);
  g.build_new();
  LogCapture log;
  ASSERT_TRUE(load_game(g, slot));
  // The path followed by a colon is how the fuzz below recognises a warning about a file, so a
  // clean load must not log it.
  EXPECT_FALSE(log.contains("saves/quorvane_demo-0.p: "));
  EXPECT_EQ(first_change(read, g.save().first), "");
  EXPECT_EQ(load_outcome(false, false), "loaded clean");

  // A loader that lost Alden's wounds, or filled a key the save lacks.
  g.get_unit("Alden")->set_hp(1);
  const std::string lost = first_change(read, g.save().first);
  EXPECT_NE(lost.find("current_hp: "), std::string::npos) << lost;
  EXPECT_NE(lost.find(" became 1"), std::string::npos) << lost;
  Value lacking = read;
  // Comparing the state without this key to the full one stands for a load that added a default.
  lacking.erase(Value("market_items"));
  const std::string filled = first_change(lacking, read);
  EXPECT_EQ(filled, "state.market_items: added as {}");
  EXPECT_EQ(load_outcome(true, false), kChangedWithoutAWarning);
  EXPECT_EQ(load_outcome(true, true), "loaded with warnings");
}

// Each round damages one file, loads it, judges the result and puts the original back, so damage
// never piles up from round to round.
TEST_F(SaveFuzzTest, EveryDamagedSaveIsRefusedNamingItsFileOrLoadsSound) {
  // Real saves: slot 0 at turn one, slot 1 mid-turn, slot 2 after the
  // turnwheel, the suspend mid-turn; the cross-save stores and settings.
  play(Moment::TurnOne);
  ASSERT_TRUE(suspend_game(g, "battle", 0));
  play(Moment::MidTurn);
  ASSERT_TRUE(suspend_game(g, "battle", 1));
  ASSERT_TRUE(suspend_game(g, "suspend"));
  play(Moment::AfterTurnwheel);
  ASSERT_TRUE(suspend_game(g, "battle", 2));
  wait_for_saves();
  RECORDS().create("seen", Value::list({1, 2}));
  ACHIEVEMENTS().add_achievement("first", "First", "Won once");
  ASSERT_TRUE(save_settings());
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator("saves")) files.push_back(entry.path());
  // Directory order is unspecified; without sorting, the same seed could pick different files on
  // another machine.
  std::sort(files.begin(), files.end());
  // If the setup stopped writing some of the files, this fails instead of the fuzz quietly
  // covering less.
  ASSERT_GE(files.size(), 10u);

  std::map<std::string, int> table;
  Damager damager(SEED);
  const int rounds = fuzz_rounds();
  for (int round = 0; round < rounds; ++round) {
    const fs::path& file = damager.pick(files);
    const std::string original = read_whole_file(file);
    std::string damage;
    // The records and achievements files are kept out because the meaning damages need the keys of
    // a game state.
    const bool state_file = file.extension() == ".p" && file.string().find("quorvane_demo-") != std::string::npos &&
                            file.string().find("persistent") == std::string::npos &&
                            file.string().find("achievements") == std::string::npos;
    // For a game state 0 to 3 damages the meaning, 4 to 6 the tree and 7 to 9 the text. Other
    // files take tree damage for 0 to 6, except the settings file, which is not JSON and only gets
    // text damage.
    const std::size_t way = damager.below(10);
    if (state_file && way < 4) {
      const auto& [name, damage_meaning] = damager.pick(meaning_damages());
      damage = name;
      Value state = read_save_file(file, g.save_types());
      damage_meaning(state, damager);
      // Encoded again by the normal writer, so the file itself is well formed and only its content
      // is wrong.
      write_save_file(file, state, g.save_types());
    } else if (way < 7 && file.extension() != ".ini") {
      damage = "tree";
      Value tree;
      try {
        tree = parse_json_value(original);
      } catch (const std::exception&) {
        // Nothing has been written yet, so skipping here needs no restore. Skipped rounds are not
        // counted, which is why the copies reported can be fewer than the rounds.
        continue;
      }
      if (!damager.damage_tree(tree)) continue;
      write_file_atomically(file, dump_json(value_to_json(tree)));
    } else {
      damage = "text";
      write_file_atomically(file, damager.damage_text(original));
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << damage << " " << file.string());

    std::string outcome;
    const auto started = std::chrono::steady_clock::now();
    try {
      // A fresh capture per round, so a file named in an earlier round cannot pass for a warning
      // in this one.
      LogCapture log;
      const std::string name = file.filename().string();
      if (file.extension() == ".ini") {
        read_config_file();
        outcome = "settings read";
      } else if (name.find("persistent") != std::string::npos) {
        RECORDS().load_from(file);
        outcome = "records read";
      } else if (name.find("achievements") != std::string::npos) {
        ACHIEVEMENTS().load_from(file);
        outcome = "achievements read";
      } else {
        // Slots are opened by their summary: damage to quorvane_demo-0.p is reached through
        // quorvane_demo-0.pmeta, while a damaged summary is opened directly.
        const fs::path meta = file.extension() == ".p" ? fs::path(file.string() + "meta") : file;
        SaveSlot slot(meta, 0);
        bool loaded = false;
        // What the load read, to hold the loaded game against.
        std::optional<Value> read;
        if (slot.loadable()) {
          try {
            // A failure here is ignored because load_game has to meet the same file and report it;
            // there is then just nothing to compare with.
            read = read_save_file(slot.save_loc, g.save_types());
          } catch (const std::exception&) {
          }
          g.build_new();
          loaded = load_game(g, slot);
        }
        // Also keeps a level started below from being compared with the save.
        if (!loaded) read.reset();
        // The draw happens only after a refused slot load, so a loader that refuses more or fewer
        // saves also changes the damage of later rounds.
        if (!loaded && state_file && damager.below(2)) {
          // The editor's way in: a level started from the save.
          g.build_new();
          load_level("0", file);
          loaded = g.level() != nullptr;
        }
        if (!loaded) {
          outcome = "refused";
          if (!log.contains(file.string())) ADD_FAILURE() << "a refusal that does not name the file";
        } else {
          // The rules and the comparison come before play_on, which moves the game through its
          // action log and would change what they see.
          const std::vector<std::string> broken = broken_rules(g);
          // The editor's way in starts the level afresh: only a slot load
          // is held against what it read.
          const std::string change = read ? first_change(*read, g.save().first) : std::string();
          // The warning may name the state file or the damaged file; these differ when the summary
          // was damaged.
          const bool warned = log.contains(slot.save_loc.string() + ": ") || log.contains(file.string() + ": ");
          const std::string error = play_on(g);
          // The worst finding wins, so a round that breaks a rule is not also reported as a silent
          // change.
          if (!broken.empty()) {
            outcome = "loaded wrong";
            ADD_FAILURE() << broken.front();
          } else if (!error.empty()) {
            outcome = "error after the load";
            ADD_FAILURE() << error;
          } else {
            outcome = load_outcome(!change.empty(), warned);
            if (outcome == kChangedWithoutAWarning) ADD_FAILURE() << "changed without a warning: " << change;
          }
        }
      }
    } catch (const std::exception& error) {
      outcome = "exception escaping a load";
      ADD_FAILURE() << error.what();
    }
    // Twenty seconds: far beyond a load of the demo even on a busy machine.
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) {
      outcome = "hang (over 20 s)";
      ADD_FAILURE() << "slow load";
    }
    ++table[outcome];
    // Reached after failures and caught exceptions too, so the next round starts from sound files.
    write_file_atomically(file, original);
  }
  int copies = 0;
  for (const auto& [outcome, count] : table) copies += count;
  std::cout << "Save fuzz, " << copies << " damaged copies:\n";
  for (const auto& [outcome, count] : table)
    if (outcome != kChangedWithoutAWarning) std::cout << "  " << outcome << ": " << count << "\n";
  // Printed last and on its own so that the line appears even at zero; indexing the map adds a
  // missing outcome as 0.
  std::cout << "  " << kChangedWithoutAWarning << ": " << table[kChangedWithoutAWarning] << "\n";
  // Guards the fuzz itself: if no damage were refused or warned about, it would not be reaching
  // the checks. Both outcomes must occur, so a run needs at least two rounds, and in practice
  // more.
  EXPECT_GT(table["refused"], 0);
  EXPECT_GT(table["loaded with warnings"], 0);
  EXPECT_EQ(table[kChangedWithoutAWarning], 0);
}

}  // namespace
}  // namespace qv::test
