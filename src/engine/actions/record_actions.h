#pragma once
// Game-wide lists changed as logged actions, so a rewound turn also takes
// back what it wrote: the playthrough records, support pairs' points and
// ranks, talk options and hidden talks, unlocked lore and the dialog
// backlog. Rank lists are kept as copies owned by the action; reversing
// writes copies back, so reverse, replay, reverse restores the same lists.
// A support pair action makes the game's pair of its nid when missing.
// Every class uses the base `execute` (apply again).

#include <string>
#include <vector>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

// Appends a record of the kind ("kill", "money", ...) made from `data`.
class UpdateRecords final : public ActionClass<UpdateRecords> {
 public:
  static constexpr std::string_view name = "UpdateRecords";
  using ActionClass::ActionClass;
  UpdateRecords(std::string record_type, Value data) : record_type(std::move(record_type)), data(std::move(data)) {}

  std::string record_type;
  Value data;
  QV_ACTION_FIELDS(QV_FIELD(record_type), QV_FIELD(data))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Removes the newest record of the kind; reverse adds one made from `data`.
class ReverseRecords final : public ActionClass<ReverseRecords> {
 public:
  static constexpr std::string_view name = "ReverseRecords";
  using ActionClass::ActionClass;
  ReverseRecords(std::string record_type, Value data) : record_type(std::move(record_type)), data(std::move(data)) {}

  std::string record_type;
  Value data;
  QV_ACTION_FIELDS(QV_FIELD(record_type), QV_FIELD(data))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The pair's own point gain; reverse restores points, locked ranks and the
// chapter counters from the saved form kept at construction.
class IncrementSupportPoints final : public ActionClass<IncrementSupportPoints> {
 public:
  static constexpr std::string_view name = "IncrementSupportPoints";
  using ActionClass::ActionClass;
  IncrementSupportPoints(GameState& game, std::string nid, int inc);

  std::string nid;
  int inc = 0;
  Value saved_data;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(inc), QV_FIELD(saved_data))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Moves a rank to the pair's unlocked ones and remembers it across saves
// (that record is not taken back). Unlocking a rank twice only logs.
class UnlockSupportRank final : public ActionClass<UnlockSupportRank> {
 public:
  static constexpr std::string_view name = "UnlockSupportRank";
  using ActionClass::ActionClass;
  UnlockSupportRank(GameState& game, std::string nid, std::string rank);

  std::string nid;
  std::string rank;
  bool was_locked = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(rank), QV_FIELD(was_locked))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Takes a rank out of both of the pair's lists.
class DisableSupportRank final : public ActionClass<DisableSupportRank> {
 public:
  static constexpr std::string_view name = "DisableSupportRank";
  using ActionClass::ActionClass;
  DisableSupportRank(GameState& game, std::string nid, std::string rank);

  std::string nid;
  std::string rank;
  std::vector<std::string> locked_ranks;
  std::vector<std::string> unlocked_ranks;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(rank), QV_FIELD(locked_ranks), QV_FIELD(unlocked_ranks))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Moves every unlocked rank of the pair back to its locked ranks.
class LockAllSupportRanks final : public ActionClass<LockAllSupportRanks> {
 public:
  static constexpr std::string_view name = "LockAllSupportRanks";
  using ActionClass::ActionClass;
  LockAllSupportRanks(GameState& game, std::string nid);

  std::string nid;
  std::vector<std::string> unlocked_ranks;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(unlocked_ranks))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Appends the talk pair (duplicates allowed); reverse removes one of it.
class AddTalk final : public ActionClass<AddTalk> {
 public:
  static constexpr std::string_view name = "AddTalk";
  using ActionClass::ActionClass;
  AddTalk(NID unit1, NID unit2) : unit1(std::move(unit1)), unit2(std::move(unit2)) {}

  NID unit1;
  NID unit2;
  QV_ACTION_FIELDS(QV_FIELD(unit1), QV_FIELD(unit2))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveTalk final : public ActionClass<RemoveTalk> {
 public:
  static constexpr std::string_view name = "RemoveTalk";
  using ActionClass::ActionClass;
  RemoveTalk(NID unit1, NID unit2) : unit1(std::move(unit1)), unit2(std::move(unit2)) {}

  NID unit1;
  NID unit2;
  bool did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(unit1), QV_FIELD(unit2), QV_FIELD(did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Hides the talk pair; reverse unhides it, also when it was hidden before.
class HideTalk final : public ActionClass<HideTalk> {
 public:
  static constexpr std::string_view name = "HideTalk";
  using ActionClass::ActionClass;
  HideTalk(NID unit1, NID unit2) : unit1(std::move(unit1)), unit2(std::move(unit2)) {}

  NID unit1;
  NID unit2;
  QV_ACTION_FIELDS(QV_FIELD(unit1), QV_FIELD(unit2))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class UnhideTalk final : public ActionClass<UnhideTalk> {
 public:
  static constexpr std::string_view name = "UnhideTalk";
  using ActionClass::ActionClass;
  UnhideTalk(NID unit1, NID unit2) : unit1(std::move(unit1)), unit2(std::move(unit2)) {}

  NID unit1;
  NID unit2;
  bool did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(unit1), QV_FIELD(unit2), QV_FIELD(did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class AddLore final : public ActionClass<AddLore> {
 public:
  static constexpr std::string_view name = "AddLore";
  using ActionClass::ActionClass;
  explicit AddLore(NID lore_nid) : lore_nid(std::move(lore_nid)) {}

  NID lore_nid;
  QV_ACTION_FIELDS(QV_FIELD(lore_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveLore final : public ActionClass<RemoveLore> {
 public:
  static constexpr std::string_view name = "RemoveLore";
  using ActionClass::ActionClass;
  explicit RemoveLore(NID lore_nid) : lore_nid(std::move(lore_nid)) {}

  NID lore_nid;
  bool did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(lore_nid), QV_FIELD(did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// One spoken line into the dialog backlog; reverse drops the newest entry.
class LogDialog final : public ActionClass<LogDialog> {
 public:
  static constexpr std::string_view name = "LogDialog";
  using ActionClass::ActionClass;
  LogDialog(std::string speaker, std::string plain_text)
      : speaker(std::move(speaker)), plain_text(std::move(plain_text)) {}

  std::string speaker;
  std::string plain_text;
  QV_ACTION_FIELDS(QV_FIELD(speaker), QV_FIELD(plain_text))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
