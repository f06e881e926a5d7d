// Trigger records: the kind a nid names, the local arguments a record
// gives its events and the list of kinds the editor offers.

#include <gtest/gtest.h>

#include <memory>

#include "engine/game/controllers/triggers.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"

namespace qv::test {
namespace {

// Builds trigger records, turns them into argument dicts with to_args() and compares keys and
// values with what the record's kind lists. The kind is found from the record's nid and sets which
// keys appear and in what order; the values come from the record's members or from its `extra`
// dict. This helper returns the keys in stored order, so a comparison fails on a missing,
// additional or misplaced key.
std::vector<std::string> keys(const Value& args) {
  std::vector<std::string> out;
  for (const auto& [key, value] : args.as_dict().entries) out.push_back(key.as_string());
  return out;
}

TEST(TriggerRecordsTest, ArgumentsHoldExactlyTheKindsFieldsInOrder) {
  auto alden = std::make_shared<UnitObject>("Alden");
  auto brisa = std::make_shared<UnitObject>("Brisa");
  auto village = std::make_shared<RegionObject>("Village");

  // The rank-up record names its unit `unit`: no `unit1` among its arguments.
  EventTrigger rank_up{.nid = "unit_weapon_rank_up"};
  // Units go into `extra` as their memo key, the form to_args() also gives a unit held as a
  // member.
  rank_up.extra = Value::dict({{"unit", alden->memo_key()}, {"weapon_type", Value("Sword")},
                               {"old_wexp", Value(20)}, {"rank", Value("C")}});
  Value args = rank_up.to_args();
  EXPECT_EQ(keys(args), (std::vector<std::string>{"unit", "weapon_type", "old_wexp", "rank"}));
  EXPECT_EQ(args.get("unit"), alden->memo_key());
  EXPECT_EQ(rank_up.kind().record, "UnitWeaponRankUp");

  // Members fill the common fields; a further field comes from `extra`.
  EventTrigger wait{"unit_wait", alden, Point{2, 3}, village};
  wait.extra.set_item("actively_chosen", Value(true));
  args = wait.to_args();
  EXPECT_EQ(keys(args), (std::vector<std::string>{"unit1", "position", "region", "actively_chosen"}));
  EXPECT_EQ(args.get("unit1"), alden->memo_key());
  EXPECT_EQ(args.get("position"), Value::tuple({2, 3}));
  // A region becomes an object value of its type name and nid, not a pointer to the region.
  EXPECT_EQ(args.get("region"), Value::make_object("RegionObject", Value("Village")));
  EXPECT_EQ(args.get("actively_chosen"), Value(true));

  // A talk record takes its second unit from the member or from `extra`.
  EventTrigger talk{.nid = "on_talk", .unit1 = alden};
  // The member unit2 is left unset here, so the value has to come from `extra`.
  talk.extra.set_item("unit2", brisa->memo_key());
  EXPECT_EQ(talk.to_args().get("unit2"), brisa->memo_key());
  EXPECT_FALSE(talk.to_args().contains("nid"));
}

TEST(TriggerRecordsTest, OnlyTheRegionRecordCarriesItsNid) {
  auto alden = std::make_shared<UnitObject>("Alden");
  auto village = std::make_shared<RegionObject>("Village");
  EventTrigger visit{"Visit", alden, Point{1, 1}, village};
  EXPECT_EQ(visit.kind().record, "RegionTrigger");
  Value args = visit.to_args();
  EXPECT_EQ(keys(args), (std::vector<std::string>{"nid", "unit1", "position", "region", "item"}));
  EXPECT_EQ(args.get("nid"), Value("Visit"));
  // A field nobody filled is still listed, holding none, so events can ask for `item` on any
  // region record.
  EXPECT_TRUE(args.get("item").is_none());

  for (const TriggerKind* kind : all_triggers()) {
    for (const TriggerField& field : kind->fields) EXPECT_NE(field.name, "nid") << kind->record;
  }
}

TEST(TriggerRecordsTest, GenericRecordsOwnFieldsWinOverItsLocalArguments) {
  auto alden = std::make_shared<UnitObject>("Alden");
  // Two of these names, unit1 and position, are also fields of the generic record. Its own unset
  // fields win, so the 4 given for position is lost and reads as none, while reward passes
  // through.
  EventTrigger started = generic_trigger(
      Value::dict({{"unit1", alden->memo_key()}, {"reward", Value("Elixir")}, {"position", Value(4)}}));
  EXPECT_EQ(started.kind().record, "GenericTrigger");
  Value args = started.to_args();
  EXPECT_TRUE(args.get("unit1").is_none());
  EXPECT_TRUE(args.get("unit2").is_none());
  EXPECT_TRUE(args.get("position").is_none());
  EXPECT_EQ(args.get("reward"), Value("Elixir"));
  EXPECT_FALSE(args.contains("local_args"));

  // A unit handed over as its own argument fills the field and does arrive.
  EXPECT_EQ(generic_trigger(Value::dict(), alden).to_args().get("unit1"), alden->memo_key());
}

TEST(TriggerRecordsTest, EditorListHoldsTheVisibleKindsInTableOrder) {
  auto kinds = all_triggers();
  // The exact count changes with each visible kind added or removed, and has to be updated with
  // the table.
  ASSERT_EQ(kinds.size(), 37u);
  EXPECT_EQ(kinds.front()->nid, "level_start");
  EXPECT_EQ(kinds.back()->nid, "soul_voice");
  for (const TriggerKind* kind : kinds) {
    EXPECT_FALSE(kind->hidden) << kind->record;
    // Compares addresses: the list and the lookup must give the same record, which also rules out
    // two listed kinds sharing a nid.
    EXPECT_EQ(find_trigger_kind(kind->nid), kind);
  }
  // An unknown nid gives null here and not the generic kind.
  EXPECT_EQ(find_trigger_kind("no_such_trigger"), nullptr);
  EXPECT_TRUE(generic_trigger_kind().hidden);
  EXPECT_TRUE(region_trigger_kind().hidden);
}

}  // namespace
}  // namespace qv::test
