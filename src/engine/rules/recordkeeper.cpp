/*
 * Turns named game events into typed records, keeps them in eleven lists and computes statistics
 * by scanning those lists. An event name picks a row of a table, which gives both the list to use
 * and the function that builds the record from loosely typed data; append then stamps the turn and
 * level. Nothing is cached, so a popped or restored entry shows in the next statistic at once.
 */
#include "engine/rules/recordkeeper.h"

#include <algorithm>
#include <exception>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "utilities/logging.h"

namespace qv {
namespace {

using namespace chronicle;

// The data tuple's items, read leniently: a missing item is nothing.
class DataItems {
 public:
  // Keeps a pointer into the data instead of a copy, so the Value must outlive this reader. Data
  // that is not a sequence reads as if every item were missing.
  explicit DataItems(const Value& data) : items_(data.is_sequence() ? &data.items() : nullptr) {}
  OptNid nid(std::size_t i) const {
    const Value* item = at(i);
    if (!item || item->is_none()) return std::nullopt;
    return item->is_string() ? item->as_string() : item->str();
  }
  // A missing or non-numeric item counts as 0, and the cast drops any fraction.
  int number(std::size_t i) const {
    const Value* item = at(i);
    return item && item->is_number() ? static_cast<int>(item->as_number()) : 0;
  }
  std::string text(std::size_t i) const { return nid(i).value_or(""); }

 private:
  const Value* at(std::size_t i) const { return items_ && i < items_->size() ? &(*items_)[i] : nullptr; }
  const std::vector<Value>* items_;
};

using Maker = AnyRecord (*)(const DataItems&, std::string_view kind);

AnyRecord make_turn(const DataItems&, std::string_view) { return chronicle::Record{}; }
AnyRecord make_kill(const DataItems& d, std::string_view) {
  KillRecord r;
  r.killer = d.nid(0), r.killee = d.nid(1);
  return r;
}
AnyRecord make_damage(const DataItems& d, std::string_view) {
  DamageRecord r;
  r.dealer = d.nid(0), r.receiver = d.nid(1), r.item_nid = d.nid(2);
  r.over_damage = d.number(3), r.damage = d.number(4), r.kind = d.text(5);
  return r;
}
AnyRecord make_item(const DataItems& d, std::string_view) {
  ItemRecord r;
  r.user = d.nid(0), r.item_nid = d.nid(1);
  return r;
}
AnyRecord make_steal(const DataItems& d, std::string_view) {
  StealRecord r;
  r.stealer = d.nid(0), r.stealee = d.nid(1), r.item_nid = d.nid(2);
  return r;
}
// The event name itself becomes the result, so "hit", "miss" and "crit" need no result item in the
// data.
AnyRecord make_combat(const DataItems& d, std::string_view kind) {
  CombatRecord r;
  r.attacker = d.nid(0), r.defender = d.nid(1), r.result = std::string(kind);
  return r;
}
AnyRecord make_level(const DataItems& d, std::string_view) {
  LevelRecord r;
  r.unit_nid = d.nid(0), r.num = d.number(1), r.klass = d.nid(2);
  return r;
}
AnyRecord make_money(const DataItems& d, std::string_view) {
  MoneyRecord r;
  r.party_nid = d.nid(0), r.num = d.number(1);
  return r;
}

// One event name with the list it fills and the function that builds its record.
struct KindRow {
  std::string_view kind;
  Recordkeeper::List list;
  Maker make;
};

using R = Recordkeeper;
// Several names may share a list or a maker. A "death" is built as a KillRecord but goes to its
// own list, so get_kills and get_killer, which read only the kills list, do not see it.
constexpr KindRow kKinds[] = {
    {"kill", R::kills, make_kill},         {"damage", R::damage, make_damage},
    {"heal", R::healing, make_damage},     {"death", R::death, make_kill},
    {"item_use", R::item_use, make_item},  {"steal", R::steal, make_steal},
    {"hit", R::combat_results, make_combat}, {"miss", R::combat_results, make_combat},
    {"crit", R::combat_results, make_combat}, {"turn", R::turns_taken, make_turn},
    {"level_gain", R::levels, make_level}, {"exp_gain", R::exp, make_level},
    {"money", R::money, make_money},
};

const KindRow* find_kind(std::string_view kind) {
  for (const KindRow& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// A level of nothing accepts every record; any other value, even an empty text, must match
// exactly.
bool in_level(const chronicle::Record& record, const OptNid& level_nid) { return !level_nid || record.level_nid == level_nid; }

// Visits the entries of one list as the kind the list holds.
template <typename Kind, typename Fn>
void each(const std::vector<AnyRecord>& list, Fn fn) {
  // The type test matters because restore picks a record's kind by its saved class name and not by
  // the list it sits in; an entry of another kind is passed over.
  for (const AnyRecord& entry : list)
    if (const Kind* record = std::get_if<Kind>(&entry)) fn(*record);
}

}  // namespace

void Recordkeeper::append(std::string_view kind, const Value& data) {
  const KindRow* row = find_kind(kind);
  if (!row) return;
  AnyRecord record = row->make(DataItems(data), kind);
  // Every alternative is a Record or derives from it, so one lambda taking the base can stamp them
  // all. The makers leave these two fields at their defaults.
  std::visit(
      [](chronicle::Record& base) {
        base.turn = game().turncount;
        base.level_nid = game().level_nid();
      },
      record);
  lists_[row->list].push_back(std::move(record));
}

std::optional<AnyRecord> Recordkeeper::pop(std::string_view kind) {
  const KindRow* row = find_kind(kind);
  if (!row || lists_[row->list].empty()) return std::nullopt;
  // The newest entry of the whole list is taken, whichever name added it: pop("hit") after a
  // "miss" was appended removes the miss.
  AnyRecord newest = std::move(lists_[row->list].back());
  lists_[row->list].pop_back();
  return newest;
}

std::vector<std::string> Recordkeeper::get_levels() const {
  std::vector<std::string> levels;
  for (const AnyRecord& entry : lists_[turns_taken]) {
    const OptNid& level = common(entry).level_nid;
    // The list keeps the order in which levels first appear, so turn records of levels A, A, B, A
    // give A, B. Records made outside a level are skipped.
    if (!level || std::find(levels.begin(), levels.end(), *level) != levels.end()) continue;
    const LevelPrefab* prefab = db().levels.get(*level);
    if (prefab && prefab->should_record) levels.push_back(*level);
  }
  return levels;
}

std::vector<int> Recordkeeper::get_turncounts(const std::vector<std::string>& levels) const {
  std::vector<int> counts;
  for (const std::string& level : levels) {
    // Starts at 0 so that a level without turn records still gets an entry, keeping the result
    // aligned index by index with the levels passed in.
    int highest = 0;
    for (const AnyRecord& entry : lists_[turns_taken])
      if (common(entry).level_nid == level) highest = std::max(highest, common(entry).turn);
    counts.push_back(highest);
  }
  return counts;
}

int Recordkeeper::get_kills(std::string_view unit_nid, const OptNid& level_nid) const {
  int count = 0;
  each<KillRecord>(lists_[kills], [&](const KillRecord& r) {
    // A record with no killer never equals a unit nid, so such deaths are credited to nobody.
    if (r.killer == unit_nid && in_level(r, level_nid)) ++count;
  });
  return count;
}

int Recordkeeper::get_damage(std::string_view unit_nid, const OptNid& level_nid) const {
  int total = 0;
  each<DamageRecord>(lists_[damage], [&](const DamageRecord& r) {
    if (r.dealer == unit_nid && in_level(r, level_nid)) total += r.damage;
  });
  return total;
}

int Recordkeeper::get_heal(std::string_view unit_nid, const OptNid& level_nid) const {
  int total = 0;
  each<DamageRecord>(lists_[healing], [&](const DamageRecord& r) {
    // Healing uses DamageRecord too, with the healer as dealer. Entries where dealer and receiver
    // are the same unit are left out, so self-healing adds nothing to the score.
    if (r.dealer == unit_nid && r.receiver != unit_nid && in_level(r, level_nid)) total += r.damage;
  });
  return total;
}

int Recordkeeper::determine_score(std::string_view unit_nid, const OptNid& level_nid) const {
  // For example 3 kills, 45 damage and 10 healing give 60 + 45 + 10 = 115.
  return get_kills(unit_nid, level_nid) * 20 + get_damage(unit_nid, level_nid) + get_heal(unit_nid, level_nid);
}

std::optional<std::string> Recordkeeper::get_mvp(const OptNid& level_nid) const {
  std::optional<std::string> best;
  int best_score = 0;
  for (const auto& unit : game().get_all_player_units()) {
    const int score = determine_score(unit->nid, level_nid);
    // The first unit is taken whatever its score, so a result exists even when everyone has 0.
    // Later units need a strictly higher score: 40, 55, 55 picks the second.
    if (!best || score > best_score) best = unit->nid, best_score = score;
  }
  if (best) return best;
  // Reached only when the game lists no player units.
  const auto party = game().get_all_units_in_party();
  if (!party.empty()) return party.front()->nid;
  return std::nullopt;
}

OptNid Recordkeeper::get_killer(std::string_view unit_nid, const OptNid& level_nid) const {
  // Unlike the counting methods, an empty level nid here means no filter.
  const bool filter = level_nid && !level_nid->empty();
  const auto& list = lists_[kills];
  // Walks backwards so the newest matching kill wins. That record may itself have no killer, which
  // the caller cannot tell apart from finding no record.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (const auto* r = std::get_if<KillRecord>(&*it); r && r->killee == unit_nid && (!filter || r->level_nid == level_nid))
      return r->killer;
  return std::nullopt;
}

Value Recordkeeper::save() const {
  Value saved = Value::dict();
  // The index serves both lists_ and kListNames, so the List enum, the names and the array size
  // must stay in step.
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    Value list = Value::list();
    for (const AnyRecord& entry : lists_[i]) list.push_back(save_record(entry));
    saved.as_dict().entries.emplace_back(Value(kListNames[i]), std::move(list));
  }
  return saved;
}

void Recordkeeper::restore(const Value& saved) {
  // Old entries go first, so a save that is no dict, or lacks a list, leaves empty lists and not
  // stale ones.
  for (auto& list : lists_) list.clear();
  if (!saved.is_dict()) return;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const Value* stored = saved.find(kListNames[i]);
    if (!stored || !stored->is_sequence()) continue;
    for (const Value& entry : stored->items()) {
      // The try wraps a single entry, so an unreadable one costs only itself and the rest keep
      // their order.
      try {
        lists_[i].push_back(restore_record(entry));
      } catch (const std::exception& error) {
        QV_WARNING("Save records, list {}: an entry cannot be read and is skipped: {}", kListNames[i], error.what());
      }
    }
  }
}

}  // namespace qv
