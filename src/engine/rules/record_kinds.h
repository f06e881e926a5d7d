#pragma once
// The eight kinds of entries of the playthrough's chronicle. Every entry
// carries the turn count and the level it was made in; its saved form is
// the pair (class name, dict of every field, the two common ones first).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {
// The entries live in their own namespace: `Record` is also the name of
// the named-record value.
namespace chronicle {

using OptNid = std::optional<std::string>;

// A turn record, and the common part of every other record.
struct Record {
  static constexpr std::string_view name = "Record";
  int turn = 0;
  OptNid level_nid;
  static constexpr auto fields() {
    return std::tuple{field("turn", &Record::turn), field("level_nid", &Record::level_nid)};
  }
};

// The common fields, then the kind's own.
#define QV_RECORD_FIELDS(...) \
  static constexpr auto fields() { return std::tuple_cat(Record::fields(), std::tuple{__VA_ARGS__}); }

struct KillRecord : Record {
  static constexpr std::string_view name = "KillRecord";
  OptNid killer;  // nothing for a death without a killer
  OptNid killee;
  QV_RECORD_FIELDS(field("killer", &KillRecord::killer), field("killee", &KillRecord::killee))
};

struct DamageRecord : Record {
  static constexpr std::string_view name = "DamageRecord";
  OptNid dealer;
  OptNid receiver;
  OptNid item_nid;
  int over_damage = 0;  // the strike's damage figure
  int damage = 0;       // the true damage: what totals count
  std::string kind;     // "hit" or "crit"
  QV_RECORD_FIELDS(field("dealer", &DamageRecord::dealer), field("receiver", &DamageRecord::receiver),
                   field("item_nid", &DamageRecord::item_nid), field("over_damage", &DamageRecord::over_damage),
                   field("damage", &DamageRecord::damage), field("kind", &DamageRecord::kind))
};

struct ItemRecord : Record {
  static constexpr std::string_view name = "ItemRecord";
  OptNid user;
  OptNid item_nid;
  QV_RECORD_FIELDS(field("user", &ItemRecord::user), field("item_nid", &ItemRecord::item_nid))
};

struct StealRecord : Record {
  static constexpr std::string_view name = "StealRecord";
  OptNid stealer;
  OptNid stealee;
  OptNid item_nid;
  QV_RECORD_FIELDS(field("stealer", &StealRecord::stealer), field("stealee", &StealRecord::stealee),
                   field("item_nid", &StealRecord::item_nid))
};

struct CombatRecord : Record {
  static constexpr std::string_view name = "CombatRecord";
  OptNid attacker;
  OptNid defender;
  std::string result;  // "hit", "miss" or "crit"
  QV_RECORD_FIELDS(field("attacker", &CombatRecord::attacker),
                   field("defender", &CombatRecord::defender), field("result", &CombatRecord::result))
};

struct LevelRecord : Record {
  static constexpr std::string_view name = "LevelRecord";
  OptNid unit_nid;
  int num = 0;  // a level reached, or an amount of experience
  OptNid klass;
  QV_RECORD_FIELDS(field("unit_nid", &LevelRecord::unit_nid), field("num", &LevelRecord::num),
                   field("klass", &LevelRecord::klass))
};

struct MoneyRecord : Record {
  static constexpr std::string_view name = "MoneyRecord";
  OptNid party_nid;
  int num = 0;  // positive when gained, negative when spent
  QV_RECORD_FIELDS(field("party_nid", &MoneyRecord::party_nid), field("num", &MoneyRecord::num))
};

#undef QV_RECORD_FIELDS

using AnyRecord =
    std::variant<Record, KillRecord, DamageRecord, ItemRecord, StealRecord, CombatRecord, LevelRecord, MoneyRecord>;

// The common part of any record.
const Record& common(const AnyRecord& record);
// The pair (class name, dict of fields).
Value save_record(const AnyRecord& record);
// Throws RecordError for an unknown class name or a field that does not read.
AnyRecord restore_record(const Value& saved);

}  // namespace chronicle
}  // namespace qv
