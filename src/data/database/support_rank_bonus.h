#pragma once
// What an affinity gives at one support rank (SupportRankBonus), and what a
// support pair needs and gives at one rank (SupportRankRequirement), with
// their ordered lists.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/field_codec.h"
#include "utilities/prefab.h"

namespace qv {

class SupportRankCatalog;

struct SupportRankBonus : Prefab<SupportRankBonus> {
  std::optional<std::string> support_rank;
  double damage = 0;
  double resist = 0;
  double accuracy = 0;
  double avoid = 0;
  double crit = 0;
  double dodge = 0;
  double attack_speed = 0;
  double defense_speed = 0;

  // The eight effects in order: damage, resist, accuracy, avoid, crit,
  // dodge, attack speed, defense speed.
  std::array<double, 8> effects() const {
    return {damage, resist, accuracy, avoid, crit, dodge, attack_speed, defense_speed};
  }
  // No rank, every effect 0.
  static SupportRankBonus default_bonus() { return SupportRankBonus{}; }

  static constexpr auto fields() {
    return std::tuple{field("support_rank", &SupportRankBonus::support_rank),
                      field("damage", &SupportRankBonus::damage),
                      field("resist", &SupportRankBonus::resist),
                      field("accuracy", &SupportRankBonus::accuracy),
                      field("avoid", &SupportRankBonus::avoid),
                      field("crit", &SupportRankBonus::crit),
                      field("dodge", &SupportRankBonus::dodge),
                      field("attack_speed", &SupportRankBonus::attack_speed),
                      field("defense_speed", &SupportRankBonus::defense_speed)};
  }
};

struct SupportRankRequirement : SupportRankBonus {
  int requirement = 0;  // support points at which the pair reaches the rank
  // A game variable that must be set before the rank's conversation may be
  // seen; empty: no gate.
  std::string gate;

  // No rank, requirement 0, no gate, every effect 0.
  static SupportRankRequirement default_requirement() { return SupportRankRequirement{}; }

  Value save() const { return save_fields(*this); }
  static SupportRankRequirement restore(const Value& saved) {
    SupportRankRequirement record;
    restore_fields(record, saved);
    return record;
  }

  static constexpr auto fields() {
    return std::tuple{field("support_rank", &SupportRankRequirement::support_rank),
                      field("requirement", &SupportRankRequirement::requirement),
                      field("gate", &SupportRankRequirement::gate),
                      field("damage", &SupportRankRequirement::damage),
                      field("resist", &SupportRankRequirement::resist),
                      field("accuracy", &SupportRankRequirement::accuracy),
                      field("avoid", &SupportRankRequirement::avoid),
                      field("crit", &SupportRankRequirement::crit),
                      field("dodge", &SupportRankRequirement::dodge),
                      field("attack_speed", &SupportRankRequirement::attack_speed),
                      field("defense_speed", &SupportRankRequirement::defense_speed)};
  }
};

// An ordered list of per-rank entries (not keyed: a rank may repeat).
template <typename Entry>
class SupportRankList : public std::vector<Entry> {
 public:
  using std::vector<Entry>::vector;

  bool contains(std::string_view rank) const {
    for (const Entry& entry : *this)
      if (entry.support_rank == rank) return true;
    return false;
  }
  void swap_rank(std::string_view old_rank, const std::string& new_rank) {
    for (Entry& entry : *this)
      if (entry.support_rank == old_rank) entry.support_rank = new_rank;
  }
  void move_index(std::size_t old_index, std::size_t new_index) {
    if (old_index == new_index || old_index >= this->size()) return;
    Entry moved = std::move((*this)[old_index]);
    this->erase(this->begin() + static_cast<std::ptrdiff_t>(old_index));
    new_index = std::min(new_index, this->size());
    this->insert(this->begin() + static_cast<std::ptrdiff_t>(new_index), std::move(moved));
  }
};

class SupportRankBonusList : public SupportRankList<SupportRankBonus> {
 public:
  using SupportRankList<SupportRankBonus>::SupportRankList;
  // Appends a default bonus of the first support rank; on an empty rank
  // catalog, first adds the rank "default" to it.
  SupportRankBonus& add_new_default(SupportRankCatalog& ranks);
};

class SupportRankRequirementList : public SupportRankList<SupportRankRequirement> {
 public:
  using SupportRankList<SupportRankRequirement>::SupportRankList;
  // Appends a default requirement of the first support rank, or of no rank
  // when there are none (the rank catalog is left alone).
  SupportRankRequirement& add_new_default(const SupportRankCatalog& ranks);
};

// Both lists are stored as the list of their entries' maps; null gives an
// empty list.
template <typename List>
  requires std::is_same_v<List, SupportRankBonusList> || std::is_same_v<List, SupportRankRequirementList>
struct FieldCodec<List> {
  using Entry = typename List::value_type;
  static Value save(const List& list) {
    return FieldCodec<std::vector<Entry>>::save(std::vector<Entry>(list.begin(), list.end()));
  }
  static List restore(const Value& stored) {
    if (stored.is_none()) return List();
    std::vector<Entry> entries = FieldCodec<std::vector<Entry>>::restore(stored);
    return List(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  }
};

}  // namespace qv
