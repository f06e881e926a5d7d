// The action menu's built-in abilities: which tiles each offers where the
// unit stands, what Attack paints, and what each does once a tile is picked.

#include "engine/rules/abilities.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/board_fixture.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/reach_painter.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/rules/equations.h"
#include "engine/rules/support_controller.h"

namespace qv::test {
namespace {

using Tiles = Ability::Tiles;

// Stands in for the game's event queue: it keeps every trigger in the order fired and reports it
// as handled. No event script runs, so what a test sees after an ability comes from the ability
// itself.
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
  // Takes ownership of the demo parser, since any question other than the two rescue members is
  // still passed on to it.
  explicit RescueParser(std::unique_ptr<Parser> demo) : demo_(std::move(demo)) {}
  bool has_member(std::string_view member) const override { return demo_->has_member(member); }
  Value call(std::string_view member, const UnitObject& unit) const override {
    // Both figures come from the CON that the fixture sets: Lead with CON 6 has an aid of 6 - 1 =
    // 5, Ally with CON 4 weighs 4. Changing a unit's CON in a test therefore moves its aid and its
    // weight together.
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

// Scans the menu list by exact name. An unknown name throws, so a misspelt ability fails its test
// at once instead of giving a null to call through.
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
    // The wrapped parser has to be in place before the first question about weight or aid, as it
    // is the one that answers rescue_aid and rescue_weight from CON.
    equations::install_parser(std::make_unique<RescueParser>(equations::make_parser(db())));
    make_level(std::vector<std::string>(5, "....."));
    lead = with_con(add_unit("Lead", "player", Point{2, 2}), 6);
    ally = with_con(add_unit("Ally", "player", Point{2, 1}), 4);
    carrier = with_con(add_unit("Carrier", "player", Point{1, 2}), 6);
    rider = with_con(add_unit("Rider", "player", std::nullopt), 3);
    // Carrying is recorded on the carrier alone, as the nid of the carried unit. Rider has no
    // position, so Carrier's traveler is the one link that leads to it.
    carrier->traveler = rider->nid;
    foe = with_con(add_unit("Foe", "enemy", Point{3, 2}), 5);
    // Both constants are set here rather than taken from the database, so the starting rules are
    // the same for each test: carrying instead of pairing, and giving allowed after taking.
    set_constant("pairup", false);
    set_constant("give_and_take", true);
  }
  // The constants live in the database, not in the fixture, so a value left behind would reach
  // later tests. Trade is put back here although SetUp does not set it, because one test switches
  // it off.
  void TearDown() override {
    set_constant("pairup", false);
    set_constant("give_and_take", true);
    set_constant("trade", true);
    BoardTest::TearDown();
  }

  // Hands the same unit back so that creating it, setting its CON and storing it fit in one
  // expression.
  static std::shared_ptr<UnitObject> with_con(std::shared_ptr<UnitObject> unit, int con) {
    unit->stats.set("CON", con);
    return unit;
  }
  static void set_constant(const char* nid, bool on) { db().constants.get(nid)->set_value(on); }
  // An item of the engine's components, given to the unit and equipped.
  std::shared_ptr<ItemObject> give_item(UnitObject& unit, const char* nid,
                                        const std::vector<std::pair<std::string, Value>>& components) {
    // Each component is looked up by name among the engine's own and made with the given value.
    // Components without a parameter, such as weapon, are given an empty value. The name has to be
    // a registered one, since the lookup result is used directly.
    std::vector<std::shared_ptr<ItemComponent>> parts;
    for (const auto& [component, value] : components)
      parts.push_back(std::static_pointer_cast<ItemComponent>(get_item_components().find(component)->make(value)));
    auto item = std::make_shared<ItemObject>(nid, nid, "", std::nullopt, Point{}, Data<ItemComponent>(parts));
    // The components need a pointer to their item, which exists only now that they have been
    // handed to it, so this step cannot move up.
    item->point_components_at(item.get());
    g.register_item(item);
    unit.add_item(item);
    unit.equip(item);
    return item;
  }
  Tiles targets(std::string_view name, UnitObject& unit) {
    // Tests write flags, stats, tags and constants straight into the objects, without an action
    // that would announce the change. The game is told here that its state altered, so each query
    // starts from the present values.
    g.on_alter_game_state();
    return ability(name).targets(unit);
  }
  // The screen changes queued on the stack, once the cues the abilities
  // queued are played as the presentation plays them.
  std::vector<std::string> queued_screens() {
    g.play_cues();
    return g.state().temp_state();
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
  // The primary abilities must be the head of the full list, entry for entry.
  for (std::size_t i = 0; i < PRIMARY_ABILITIES.size(); ++i) EXPECT_EQ(PRIMARY_ABILITIES[i], ABILITIES[i]);
  // The other abilities follow after the first three, so index 0 here is ABILITIES[3], Support. An
  // ability added among the primary ones shifts this offset.
  for (std::size_t i = 0; i < OTHER_ABILITIES.size(); ++i) EXPECT_EQ(OTHER_ABILITIES[i], ABILITIES[i + 3]);
}

// Asks nine ability and actor combinations twice, with the constant off and on. The same board
// serves both rounds because targets() only asks and applies nothing.
TEST_F(AbilitiesTest, CarryingOrPairingFollowsThePairUpConstant) {
  struct Case {
    const char* ability;
    bool from_carrier;
    Tiles without_pairup, with_pairup;
  };
  // Carrier stands at (1, 2) and has four neighbouring tiles; (2, 2) is missing here because Lead
  // stands on it.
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
      // The actor is Carrier for the rows about a unit that already carries someone, and Lead for
      // the others. An empty set means that the ability is not offered at all under that setting.
      EXPECT_EQ(targets(test.ability, test.from_carrier ? *carrier : *lead),
                pairup ? test.with_pairup : test.without_pairup);
    }
  }
}

// Works through one limit at a time and takes each turn flag back before the next block, so that
// an empty answer has a single cause. The order of the blocks matters, since the constant and
// Rider's weight stay changed.
TEST_F(AbilitiesTest, TurnFlagsAndWeightsLimitCarrying) {
  lead->has_dropped = true;
  EXPECT_TRUE(targets("Rescue", *lead).empty()) << "a unit that dropped cannot Rescue again";
  EXPECT_TRUE(targets("Take", *lead).empty());
  lead->has_dropped = false;

  carrier->has_taken = true;
  EXPECT_EQ(targets("Give", *carrier), (Tiles{{2, 2}})) << "give_and_take lets it give after taking";
  set_constant("give_and_take", false);
  EXPECT_TRUE(targets("Give", *carrier).empty());
  // Cleared while give_and_take is still off: with nothing taken this turn, the constant no longer
  // stands in the way, and the empty Give further down is down to weight.
  carrier->has_taken = false;

  // With CON 9 Rider weighs 9 against Lead's aid of 5. Lead is also the one unit next to Carrier
  // that could receive it, so Take and Give both end up with no tile.
  rider->stats.set("CON", 9);
  EXPECT_TRUE(targets("Take", *lead).empty()) << "heavier than Lead's aid";
  EXPECT_TRUE(targets("Give", *carrier).empty()) << "heavier than Lead's aid";
  lead->set_has_attacked(true);
  EXPECT_TRUE(targets("Rescue", *lead).empty());
  EXPECT_TRUE(targets("Attack", *lead).empty());
}

// Supply is used from where the unit stands, so a hit is its own tile, (2, 2), even when an
// adjacent ally provides the access.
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
    // A missing convoy is written as an empty value, the other rows as true. The last row keeps
    // both useful tags, which shows that tags alone do not open the convoy.
    g.game_vars.set("_convoy", test.convoy ? Value(true) : Value());
    // The three tag lists are replaced as a whole in each round, so no tag from an earlier row
    // carries over.
    lead->_tags = test.lead_tags;
    ally->_tags = test.ally_tags;
    foe->_tags = test.foe_tags;
    EXPECT_EQ(targets("Supply", *lead), test.expected);
  }
}

TEST_F(AbilitiesTest, TradeReachesNeighboursAndTheCarriedUnit) {
  EXPECT_EQ(targets("Trade", *lead), (Tiles{{1, 2}, {2, 1}})) << "allies only";
  // In the corner Carrier has no neighbour left to trade with, so the one tile still offered can
  // only stand for Rider. The unit leaves its old tile before it arrives on the new one.
  g.leave(*carrier);
  g.arrive(*carrier, Point{4, 4});
  EXPECT_EQ(targets("Trade", *carrier), (Tiles{{4, 4}})) << "its own tile for the unit it carries";
  set_constant("trade", false);
  EXPECT_TRUE(targets("Trade", *carrier).empty());

  // Empties the screen stack and works off the pending changes first, so that the comparison below
  // sees what Trade itself queued.
  g.state().clear();
  g.state().process_temp_state();
  ability("Trade").apply(*lead);
  EXPECT_EQ(queued_screens(), std::vector<std::string>{"trade"});
}

TEST_F(AbilitiesTest, TalkOffersListedPairsAndFiresOnTalk) {
  EXPECT_TRUE(targets("Talk", *lead).empty());
  // The pairs are ordered. Lead talks to Ally at (2, 1), while the pair that begins with Foe does
  // not offer Lead the tile (3, 2), although Foe stands next to it.
  g.talk_options = {{"Lead", "Ally"}, {"Foe", "Lead"}};
  EXPECT_EQ(targets("Talk", *lead), (Tiles{{2, 1}})) << "only pairs naming the talker first";

  auto events = std::make_unique<RecordingEvents>();
  // The reference is taken before the queue moves into the game; the object itself stays where it
  // is, so its record can still be read afterwards.
  RecordingEvents& fired = *events;
  g.events = std::move(events);
  g.state().clear();
  g.state().process_temp_state();
  // The targeting screen passes its choice through the game's memory under this key, and Talk
  // reads the partner from there. Without it the ability would not know whom to address.
  g.memory().set_item("trade_partner", ally->memo_key());
  ability("Talk").apply(*lead);

  EXPECT_EQ(queued_screens(), std::vector<std::string>{"pop"});
  // Talking uses up the trade mark and not the attack mark, so the unit goes back to its menu with
  // its attack still open.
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

  // Range 1 reaches all four neighbours of (2, 2), but target_enemy leaves Foe at (3, 2) as the
  // only target; Ally and Carrier are in reach and are not offered.
  give_item(*lead, "sword", {{"weapon", {}}, {"target_enemy", {}}, {"min_range", 1}, {"max_range", 1}});

  EXPECT_EQ(targets("Attack", *lead), (Tiles{{3, 2}}));
  EXPECT_TRUE(ability("Attack").highlights(*lead));
  // Item offers the holder's own tile as soon as it has something to hold; Ally has no items and
  // gets no tile.
  EXPECT_EQ(targets("Item", *lead), (Tiles{{2, 2}}));
  EXPECT_TRUE(targets("Item", *ally).empty());
  EXPECT_FALSE(ability("Talk").highlights(*lead)) << "the others paint nothing";
}

// The map's highlight as far as Attack and Spells paint on it.
class RecordingHighlights final : public MapHighlights, public ReachPainter {
 public:
  void update() override {}
  // The painter is the recorder itself, so the two kinds of reach and the clearing calls land in
  // one list in the order they were made.
  ReachPainter* reach_painter() override { return this; }
  void display_possible_attacks(const std::set<Point>& tiles, bool light) override {
    painted.push_back({"attack", tiles, light});
  }
  void display_possible_spell_attacks(const std::set<Point>& tiles, bool light) override {
    painted.push_back({"spell", tiles, light});
  }
  // Clearing is recorded as an entry of its own, so an unexpected clear makes the comparison fail
  // instead of going unnoticed.
  void remove_all_highlights() override { painted.push_back({"clear", {}, false}); }
  struct Painted {
    std::string kind;
    std::set<Point> tiles;
    bool light;
    // Compares kind, tiles and light together, which lets a test check the whole list of paint
    // calls in one comparison.
    bool operator==(const Painted&) const = default;
  };
  std::vector<Painted> painted;
};

TEST_F(AbilitiesTest, AttackAndSpellsPaintTheirReachOnTheMap) {
  auto owned = std::make_unique<RecordingHighlights>();
  RecordingHighlights& map = *owned;
  // The game holds a plain pointer while keep() takes over the object, so the reference above
  // stays usable for the rest of the test.
  g.highlight = keep(std::move(owned));
  using Painted = RecordingHighlights::Painted;
  // The painted reach is every tile at distance 1, occupied or not. It is wider than what
  // targets() offers: the empty (2, 3) and the allies' tiles are painted too.
  const std::set<Point> around_lead = {{1, 2}, {2, 1}, {2, 3}, {3, 2}};

  EXPECT_FALSE(ability("Attack").highlights(*lead));
  EXPECT_FALSE(ability("Spells").highlights(*lead));
  EXPECT_TRUE(map.painted.empty()) << "nothing to paint without an item";

  give_item(*lead, "sword", {{"weapon", {}}, {"target_enemy", {}}, {"min_range", 1}, {"max_range", 1}});
  EXPECT_TRUE(ability("Attack").highlights(*lead));
  EXPECT_FALSE(ability("Spells").highlights(*lead)) << "a weapon is no spell";
  EXPECT_EQ(map.painted, (std::vector<Painted>{{"attack", around_lead, false}}));

  map.painted.clear();
  // The tiles are the same as for the sword although mend aims at allies, so only the kind tells
  // the two paintings apart. The earlier record was cleared, so a stray attack entry would show up
  // here.
  give_item(*lead, "mend", {{"spell", {}}, {"target_ally", {}}, {"min_range", 1}, {"max_range", 1}});
  EXPECT_TRUE(ability("Spells").highlights(*lead));
  EXPECT_EQ(map.painted, (std::vector<Painted>{{"spell", around_lead, false}}));

  // Lead still holds the sword, so the missing position is the one reason left for painting
  // nothing.
  g.leave(*lead);
  map.painted.clear();
  EXPECT_FALSE(ability("Attack").highlights(*lead)) << "off the map";
  EXPECT_TRUE(map.painted.empty());
}


// Points where the test says; records where it was sent and the arrows.
class PointingCursor final : public MapCursor {
 public:
  void set_pos(Point pos) override { moved_to.push_back(pos); }
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
  std::optional<Point> get_position() const override { return at; }
  void place_arrows() override { ++arrows; }
  std::shared_ptr<UnitObject> cur_unit() const override { return current; }
  void set_cur_unit(std::shared_ptr<UnitObject> unit) override { current = std::move(unit); }
  std::optional<Point> at;
  std::vector<Point> moved_to;
  int arrows = 0;
  std::shared_ptr<UnitObject> current;
};

// Adds a cursor and an event queue that record to the board of the parent fixture. A test first
// calls pick(), as if the player had chosen a target, then applies the ability and reads the
// action log, the queued screens and the cursor. The raw pointers are for looking only; the
// objects belong to the game and the board.
class AbilityEffectsTest : public AbilitiesTest {
 protected:
  void SetUp() override {
    AbilitiesTest::SetUp();
    auto owned = std::make_unique<PointingCursor>();
    cursor = owned.get();
    g.cursor = keep(std::move(owned));
    auto events = std::make_unique<RecordingEvents>();
    fired = events.get();
    g.events = std::move(events);
  }
  // What the targeting screen leaves behind: the picked unit and the tile.
  void pick(const std::shared_ptr<UnitObject>& unit, std::optional<Point> tile = std::nullopt) {
    // A null unit leaves the partner of an earlier pick in memory. The rows that pass null are for
    // abilities that go by a tile instead.
    if (unit) g.memory().set_item("trade_partner", unit->memo_key());
    // An explicit tile wins over the unit's own position. Picking Ally puts the cursor on (2, 1),
    // while a pick of Rider with the tile (0, 2) points at (0, 2). A unit without a position and
    // without a tile leaves the cursor nowhere.
    cursor->at = tile ? tile : unit ? unit->position : std::nullopt;
    cursor->moved_to.clear();
    cursor->arrows = 0;
    g.state().clear();
    g.state().process_temp_state();
    // Marks the end of the log as it stands now. Actions that a test applies to prepare the board
    // before its pick are therefore left out of logged().
    picked_at = g.action_log().actions.size();
  }
  // The actions logged since the pick, by class name.
  std::vector<std::string> logged() const {
    const auto& actions = g.action_log().actions;
    std::vector<std::string> names;
    for (std::size_t i = picked_at; i < actions.size(); ++i) names.emplace_back(actions[i]->class_name());
    return names;
  }
  // Reads the end of the log, so at least one action must have been logged before.
  std::string last_action() const { return std::string(g.action_log().actions.back()->class_name()); }

  PointingCursor* cursor = nullptr;
  RecordingEvents* fired = nullptr;
  std::size_t picked_at = 0;
};

// Carrier drops Rider on (0, 2), then rescues it back, with and without
// canto; it had 2 tiles of movement left.
TEST_F(AbilityEffectsTest, DropAndRescueMoveOnWithCantoAndElseWait) {
  // The round with canto comes first, because the second one takes away the skill that the first
  // has added.
  for (const bool canto : {true, false}) {
    SCOPED_TRACE(canto ? "canto" : "no canto");
    if (canto) action::apply(std::make_shared<AddSkill>(game(), carrier, NID("Canto")));
    else action::apply(std::make_shared<RemoveSkill>(carrier, NID("Canto")));
    // Drop has to precede Rescue: Rider starts out carried and must stand on (0, 2) before it can
    // be lifted. After the rescue Rider is carried again, which is the start the next round needs.
    for (const std::string name : {"Drop", "Rescue"}) {
      SCOPED_TRACE(name);
      const bool drop = name == "Drop";
      action::apply(std::make_shared<Reset>(carrier));
      // Set after the reset, so that the round begins with exactly 2 tiles whatever the previous
      // one left behind.
      action::apply(std::make_shared<SetMovementLeft>(carrier, 2));
      carrier->set_has_moved(true);
      pick(drop ? nullptr : rider, Point{0, 2});
      // The demo's Canto moves on with the movement left.
      const int canto_left = skill_system::canto_movement(*carrier, rider.get());
      if (canto) ASSERT_EQ(canto_left, 2);

      ability(name).apply(*carrier);
      EXPECT_EQ(rider->position, drop ? std::optional<Point>(Point{0, 2}) : std::nullopt);
      EXPECT_EQ(carrier->traveler, drop ? std::nullopt : std::optional<NID>(rider->nid));
      // The two abilities log in a different order with canto: Drop comes before its turn marks,
      // Rescue after them.
      const std::vector<std::string> canto_order =
          drop ? std::vector<std::string>{"Drop", "HasAttacked", "SetMovementLeft"}
               : std::vector<std::string>{"HasAttacked", "SetMovementLeft", "Rescue"};
      if (canto) {
        EXPECT_EQ(logged(), canto_order);
        EXPECT_TRUE(carrier->has_attacked());
        EXPECT_FALSE(carrier->finished());
        EXPECT_EQ(queued_screens(), std::vector<std::string>{"move"});
        EXPECT_EQ(carrier->movement_left(), canto_left);
        EXPECT_EQ(cursor->arrows, 1);
        // With canto, Rescue sends the cursor back to Carrier at (1, 2), whereas Drop leaves it
        // alone. Without canto both send it there.
        EXPECT_EQ(cursor->moved_to, drop ? std::vector<Point>{} : std::vector<Point>{Point(1, 2)});
      } else {
        // Here the ability is followed by Wait alone. Movement is not rewritten, so the 2 tiles
        // remain on a unit that is finished.
        EXPECT_EQ(logged(), (std::vector<std::string>{name, "Wait"}));
        EXPECT_TRUE(carrier->finished());
        EXPECT_EQ(carrier->movement_left(), 2);
        EXPECT_EQ(queued_screens(), std::vector<std::string>{"free"});
        EXPECT_EQ(cursor->moved_to, std::vector<Point>{Point(1, 2)});
        EXPECT_EQ(cursor->arrows, 0);
      }
    }
  }
}

TEST_F(AbilityEffectsTest, SupportFiresTheOfferedRankThenUnlocksIt) {
  auto alden = add_unit("Alden", "player", Point{4, 0});
  auto brisa = add_unit("Brisa", "player", Point{4, 1});
  // Fifty points are enough to put rank C on offer. The assertion below checks this first, since
  // otherwise Support would have no rank to fire or unlock.
  action::apply(std::make_shared<IncrementSupportPoints>(game(), "Alden | Brisa", 50));
  const auto offered = g.supports->find_supportable_pair("Alden", "Brisa");
  ASSERT_EQ(offered, (std::pair<std::string, std::string>{"Alden | Brisa", "C"}));

  pick(brisa);
  ability("Support").apply(*alden);
  EXPECT_EQ(queued_screens(), std::vector<std::string>{"pop"});
  EXPECT_TRUE(alden->has_traded());
  ASSERT_EQ(fired->fired_.size(), 1u);
  const EventTrigger& support = fired->fired_[0];
  EXPECT_EQ(support.nid, "on_support");
  EXPECT_EQ(support.unit1, alden);
  EXPECT_EQ(support.position, Point(4, 0));
  EXPECT_EQ(support.extra.get("unit2"), brisa->memo_key());
  EXPECT_EQ(support.extra.get("support_rank_nid"), Value("C"));
  // A rank seen for the first time is announced as no replay, while the log ends with the rank
  // being unlocked.
  EXPECT_EQ(support.extra.get("is_replay"), Value(false));
  const SupportPair* pair = g.supports->get_pair("Alden | Brisa");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->unlocked_ranks, std::vector<std::string>{"C"});
  EXPECT_TRUE(pair->locked_ranks.empty());
  EXPECT_EQ(last_action(), "UnlockSupportRank");
}

// One chain over the fixture: each step picks a unit and checks the action
// logged and the screens asked for; the end checks who carries whom.
TEST_F(AbilityEffectsTest, CarryingAbilitiesHandUnitsOn) {
  struct Case {
    const char* ability;
    std::shared_ptr<UnitObject> actor, picked;
    const char* action;
    std::vector<std::string> states;
  };
  // The order of the rows matters. Rider goes from Carrier to Ally and on to Lead, which leaves
  // both Carrier and Ally without a passenger before Carrier lifts Ally. Carrier at (1, 2) and
  // Ally at (2, 1) are not adjacent, so apply() goes by the pick here and not by the tiles that
  // targets() would offer.
  const std::vector<Case> cases = {
      {"Give", carrier, ally, "Give", {"menu"}},      // Rider passes to Ally
      {"Take", lead, ally, "Take", {"menu"}},         // and on to Lead
      {"Rescue", carrier, ally, "Wait", {"free"}},    // Carrier lifts Ally and waits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ability);
    pick(c.picked);
    ability(c.ability).apply(*c.actor);
    EXPECT_EQ(last_action(), c.action);
    EXPECT_EQ(queued_screens(), c.states);
  }
  EXPECT_EQ(lead->traveler, rider->nid);
  EXPECT_EQ(carrier->traveler, ally->nid);
  EXPECT_EQ(ally->position, std::nullopt);
  EXPECT_TRUE(carrier->has_traded()) << "Give marks the giver";
  EXPECT_TRUE(lead->has_traded()) << "Take marks the taker";
  EXPECT_TRUE(carrier->finished()) << "a rescue without canto ends the turn";
  // pick() empties the cursor's record, so this is the last row's move alone: back to Carrier
  // after the rescue.
  EXPECT_EQ(cursor->moved_to, std::vector<Point>{Point(1, 2)});
}

TEST_F(AbilityEffectsTest, PairingAbilitiesJoinSwapAndPart) {
  set_constant("pairup", true);
  auto joiner = add_unit("Joiner", "player", Point{1, 4});
  auto leader = add_unit("Leader", "player", Point{1, 3});
  struct Case {
    const char* ability;
    std::shared_ptr<UnitObject> actor, picked;
    std::optional<Point> tile;
    const char* action;
    std::vector<std::string> states;
    std::vector<Point> cursor_to;
  };
  // Each row builds on the one before. Leader takes on Joiner; the transfer leaves Leader with
  // Rider and Carrier with Joiner; the switch puts Joiner on (1, 2) with Carrier as its passenger;
  // Separate then sets Rider down on (0, 3). Reordering the rows would change who is carried.
  const std::vector<Case> cases = {
      {"Pair Up", joiner, leader, std::nullopt, "PairUp", {"clear", "free"}, {{1, 3}}},
      {"Transfer", leader, carrier, std::nullopt, "Transfer", {"clear", "menu"}, {}},  // partners swap
      {"Switch", carrier, nullptr, Point{1, 2}, "SwitchPaired", {"clear", "menu"}, {}},
      {"Separate", leader, nullptr, Point{0, 3}, "Wait", {"free"}, {{1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ability);
    pick(c.picked, c.tile);
    ability(c.ability).apply(*c.actor);
    EXPECT_EQ(last_action(), c.action);
    EXPECT_EQ(queued_screens(), c.states);
    EXPECT_EQ(cursor->moved_to, c.cursor_to);
    // The cast makes this a comparison of text; two plain character pointers would be compared by
    // address.
    if (c.ability == std::string_view("Pair Up")) {
      EXPECT_EQ(leader->traveler, joiner->nid);
    }
    if (c.ability == std::string_view("Transfer")) {
      EXPECT_EQ(leader->traveler, rider->nid);
      EXPECT_EQ(carrier->traveler, joiner->nid);
      EXPECT_TRUE(leader->has_traded());
    }
    if (c.ability == std::string_view("Switch")) {
      EXPECT_EQ(joiner->position, Point(1, 2)) << "the partner takes the tile";
      EXPECT_EQ(joiner->traveler, carrier->nid);
      // Carrier has given up its tile, so the cursor's current unit must change to Joiner for the
      // menu that opens next.
      EXPECT_EQ(cursor->current, joiner);
    }
  }
  EXPECT_EQ(rider->position, Point(0, 3));
  EXPECT_EQ(leader->traveler, std::nullopt);
  EXPECT_TRUE(leader->finished());
}

}  // namespace
}  // namespace qv::test
