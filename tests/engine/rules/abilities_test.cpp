// The action menu's built-in abilities: which tiles each offers where the
// unit stands, what Attack paints, and what Talk and Trade do.

#include "engine/rules/abilities.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_registry.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/board_fixture.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/rules/equations.h"
#include "engine/state_machine.h"

namespace qv::test {
namespace {

using Tiles = Ability::Tiles;

class RecordingEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  bool trigger(const EventTrigger& fired) override {
    fired_.push_back(fired);
    return true;
  }
  std::vector<EventTrigger> fired_;
};

// The demo's equations, but for rescue aid (CON - 1) and weight (CON),
// whose demo texts need the interpreter.
class RescueParser final : public Parser {
 public:
  explicit RescueParser(std::unique_ptr<Parser> demo) : demo_(std::move(demo)) {}
  bool has_member(std::string_view member) const override { return demo_->has_member(member); }
  Value call(std::string_view member, const UnitObject& unit) const override {
    if (member == "rescue_aid") return unit.get_stat("CON") - 1;
    if (member == "rescue_weight") return unit.get_stat("CON");
    return demo_->call(member, unit);
  }
  Value get(std::string_view nid, const UnitObject& unit) const override { return demo_->get(nid, unit); }
  Value get_expression(std::string_view text, const UnitObject& unit) const override {
    return demo_->get_expression(text, unit);
  }

 private:
  std::unique_ptr<Parser> demo_;
};

const Ability& ability(std::string_view name) {
  for (const Ability* each : ABILITIES)
    if (each->name == name) return *each;
  throw std::out_of_range(std::string(name));
}

// A 5x5 plain. Lead (aid 5) stands at (2, 2); Ally (weight 4) above it;
// Carrier left of it carries Rider (weight 3, off the map); Foe, an enemy,
// right of it.
class AbilitiesTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    equations::install_parser(std::make_unique<RescueParser>(equations::make_parser(db())));
    make_level(std::vector<std::string>(5, "....."));
    lead = with_con(add_unit("Lead", "player", Point{2, 2}), 6);
    ally = with_con(add_unit("Ally", "player", Point{2, 1}), 4);
    carrier = with_con(add_unit("Carrier", "player", Point{1, 2}), 6);
    rider = with_con(add_unit("Rider", "player", std::nullopt), 3);
    carrier->traveler = rider->nid;
    foe = with_con(add_unit("Foe", "enemy", Point{3, 2}), 5);
    set_constant("pairup", false);
    set_constant("give_and_take", true);
  }
  void TearDown() override {
    set_constant("pairup", false);
    set_constant("give_and_take", true);
    set_constant("trade", true);
    BoardTest::TearDown();
  }

  static std::shared_ptr<UnitObject> with_con(std::shared_ptr<UnitObject> unit, int con) {
    unit->stats.set("CON", con);
    return unit;
  }
  static void set_constant(const char* nid, bool on) { db().constants.get(nid)->set_value(on); }
  Tiles targets(std::string_view name, UnitObject& unit) {
    g.on_alter_game_state();
    return ability(name).targets(unit);
  }

  std::shared_ptr<UnitObject> lead, ally, carrier, rider, foe;
};

TEST_F(AbilitiesTest, ListsKeepTheMenuOrder) {
  const std::vector<std::string_view> expected = {"Attack", "Spells",   "Talk",     "Support", "Drop",
                                                  "Rescue", "Take",     "Give",     "Pair Up", "Separate",
                                                  "Switch", "Transfer", "Item",     "Supply",  "Trade"};
  std::vector<std::string_view> names;
  for (const Ability* each : ABILITIES) names.push_back(each->name);
  EXPECT_EQ(names, expected);
  for (std::size_t i = 0; i < PRIMARY_ABILITIES.size(); ++i) EXPECT_EQ(PRIMARY_ABILITIES[i], ABILITIES[i]);
  for (std::size_t i = 0; i < OTHER_ABILITIES.size(); ++i) EXPECT_EQ(OTHER_ABILITIES[i], ABILITIES[i + 3]);
}

TEST_F(AbilitiesTest, CarryingOrPairingFollowsThePairUpConstant) {
  struct Case {
    const char* ability;
    bool from_carrier;
    Tiles without_pairup, with_pairup;
  };
  const Tiles free_by_carrier = {{0, 2}, {1, 1}, {1, 3}};
  const std::vector<Case> cases = {
      {"Drop", true, free_by_carrier, {}},
      {"Rescue", false, {{2, 1}}, {}},  // not Carrier: it carries someone
      {"Take", false, {{1, 2}}, {}},    // Rider weighs 3, Lead's aid is 5
      {"Give", true, {{2, 2}}, {}},
      {"Pair Up", false, {}, {{2, 1}}},
      {"Pair Up", true, {}, {}},  // a unit carrying one pairs with nobody
      {"Separate", true, {}, free_by_carrier},
      {"Switch", true, {}, {{1, 2}}},
      {"Transfer", false, {}, {{1, 2}}},  // only where one of the two carries
  };
  for (const bool pairup : {false, true}) {
    set_constant("pairup", pairup);
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(test.ability) + (pairup ? " with pair-up" : " without pair-up"));
      EXPECT_EQ(targets(test.ability, test.from_carrier ? *carrier : *lead),
                pairup ? test.with_pairup : test.without_pairup);
    }
  }
}

TEST_F(AbilitiesTest, TurnFlagsAndWeightsLimitCarrying) {
  lead->has_dropped = true;
  EXPECT_TRUE(targets("Rescue", *lead).empty()) << "a unit that dropped cannot Rescue again";
  EXPECT_TRUE(targets("Take", *lead).empty());
  lead->has_dropped = false;

  carrier->has_taken = true;
  EXPECT_EQ(targets("Give", *carrier), (Tiles{{2, 2}})) << "give_and_take lets it give after taking";
  set_constant("give_and_take", false);
  EXPECT_TRUE(targets("Give", *carrier).empty());
  carrier->has_taken = false;

  rider->stats.set("CON", 9);
  EXPECT_TRUE(targets("Take", *lead).empty()) << "heavier than Lead's aid";
  EXPECT_TRUE(targets("Give", *carrier).empty()) << "heavier than Lead's aid";
  lead->set_has_attacked(true);
  EXPECT_TRUE(targets("Rescue", *lead).empty());
  EXPECT_TRUE(targets("Attack", *lead).empty());
}

TEST_F(AbilitiesTest, SupplyNeedsTheConvoyAndATaggedUnit) {
  struct Case {
    const char* why;
    bool convoy;
    std::vector<std::string> lead_tags, ally_tags, foe_tags;
    Tiles expected;
  };
  const std::vector<Case> cases = {
      {"nobody tagged", true, {}, {}, {}, {}},
      {"own tag", true, {"Convoy"}, {}, {}, {{2, 2}}},
      {"adjacent same-team ally", true, {}, {"AdjConvoy"}, {}, {{2, 2}}},
      {"an enemy does not supply", true, {}, {}, {"AdjConvoy"}, {}},
      {"ally's Convoy tag is not AdjConvoy", true, {}, {"Convoy"}, {}, {}},
      {"no convoy", false, {"Convoy"}, {"AdjConvoy"}, {}, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.why);
    g.game_vars.set("_convoy", test.convoy ? Value(true) : Value());
    lead->_tags = test.lead_tags;
    ally->_tags = test.ally_tags;
    foe->_tags = test.foe_tags;
    EXPECT_EQ(targets("Supply", *lead), test.expected);
  }
}

TEST_F(AbilitiesTest, TradeReachesNeighboursAndTheCarriedUnit) {
  EXPECT_EQ(targets("Trade", *lead), (Tiles{{1, 2}, {2, 1}})) << "allies only";
  g.leave(*carrier);
  g.arrive(*carrier, Point{4, 4});
  EXPECT_EQ(targets("Trade", *carrier), (Tiles{{4, 4}})) << "its own tile for the unit it carries";
  set_constant("trade", false);
  EXPECT_TRUE(targets("Trade", *carrier).empty());

  g.state().clear();
  g.state().process_temp_state();
  ability("Trade").apply(*lead);
  EXPECT_EQ(g.state().temp_state(), std::vector<std::string>{"trade"});
}

TEST_F(AbilitiesTest, TalkOffersListedPairsAndFiresOnTalk) {
  EXPECT_TRUE(targets("Talk", *lead).empty());
  g.talk_options = {{"Lead", "Ally"}, {"Foe", "Lead"}};
  EXPECT_EQ(targets("Talk", *lead), (Tiles{{2, 1}})) << "only pairs naming the talker first";

  auto events = std::make_unique<RecordingEvents>();
  RecordingEvents& fired = *events;
  g.events = std::move(events);
  g.state().clear();
  g.state().process_temp_state();
  g.memory().set_item("trade_partner", ally->memo_key());
  ability("Talk").apply(*lead);

  EXPECT_EQ(g.state().temp_state(), std::vector<std::string>{"pop"});
  EXPECT_TRUE(lead->has_traded());
  EXPECT_FALSE(lead->has_attacked());
  ASSERT_EQ(fired.fired_.size(), 1u);
  EXPECT_EQ(fired.fired_[0].nid, "on_talk");
  EXPECT_EQ(fired.fired_[0].unit1, lead);
  EXPECT_EQ(fired.fired_[0].position, Point(2, 2));
  EXPECT_EQ(fired.fired_[0].extra.get("unit2"), ally->memo_key());
}

TEST_F(AbilitiesTest, AttackReachesWithTheUnitsWeapons) {
  EXPECT_FALSE(ability("Attack").highlights(*lead)) << "no weapon";
  EXPECT_TRUE(targets("Attack", *lead).empty());

  std::vector<std::shared_ptr<ItemComponent>> parts;
  for (const auto& [nid, value] : std::vector<std::pair<std::string, Value>>{
           {"weapon", {}}, {"target_enemy", {}}, {"min_range", 1}, {"max_range", 1}})
    parts.push_back(std::static_pointer_cast<ItemComponent>(get_item_components().find(nid)->make(value)));
  auto sword = std::make_shared<ItemObject>("sword", "Sword", "", std::nullopt, Point{}, Data<ItemComponent>(parts));
  sword->point_components_at(sword.get());
  g.register_item(sword);
  lead->add_item(sword);
  lead->equip(sword);

  EXPECT_EQ(targets("Attack", *lead), (Tiles{{3, 2}}));
  EXPECT_TRUE(ability("Attack").highlights(*lead));
  EXPECT_EQ(targets("Item", *lead), (Tiles{{2, 2}}));
  EXPECT_TRUE(targets("Item", *ally).empty());
  EXPECT_FALSE(ability("Talk").highlights(*lead)) << "the others paint nothing";
}

}  // namespace
}  // namespace qv::test
