// Units made, placed, moved, taken off and killed by events on the demo's
// Prologue (Alden at (2, 12), Brisa at (3, 12), the villager "201" at
// (2, 10)): which unit ends where, which action did it, what the event
// waits on and what is logged.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/initiative_tracker.h"
#include "events/commands/unit_command_fixture.h"
#include "events/event_manager.h"
#include "events/text_evaluator.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// Keeps what each combat was started with.
class StartLog final : public CombatInteraction {
 public:
  // What one start was given, whichever overload was called. The shared item pointer keeps a lent
  // item alive for the checks after the command has ended.
  struct Started {
    std::string unit;
    std::optional<Point> target;
    std::shared_ptr<ItemObject> item;
    StartOptions options;
  };
  // The short form is turned into the long one, so both kinds of start are recorded in one place.
  // The skip flag goes into the engage options, while ai_combat sits beside them.
  void start_combat(const std::shared_ptr<UnitObject>& unit, Point target, const std::shared_ptr<ItemObject>& item,
                    bool skip, bool ai_combat) override {
    StartOptions options;
    options.engage.skip = skip;
    options.ai_combat = ai_combat;
    start_combat(unit, std::optional<Point>(target), item, options);
  }
  void start_combat(const std::shared_ptr<UnitObject>& unit, std::optional<Point> target,
                    const std::shared_ptr<ItemObject>& item, const StartOptions& options) override {
    // Nothing is fought here: the start is noted and the units stay as they are, which lets one
    // test start several combats in a row.
    started.push_back({unit->nid, target, item, options});
  }
  std::unique_ptr<CombatController> engage(const std::shared_ptr<UnitObject>&, const std::vector<std::vector<Point>>&,
                                           const std::shared_ptr<ItemObject>&) override {
    return nullptr;
  }
  std::vector<Started> started;
};

// Tests run a command, then ask where the unit stands with at() and which action was logged last.
// Two commands with the same end position, such as a walk and a teleport, are told apart by that
// action.
class UnitPlacementCommandsTest : public test::UnitCommandTest {
 protected:
  // Reads the newest entry, so at least one action must have been logged.
  std::string last_action() const { return std::string(g.action_log().actions.back()->class_name()); }
  // Null when the newest action is not an A. A class derived from A passes too, so a test that
  // needs the exact class also compares class_name().
  template <typename A>
  std::shared_ptr<A> last() const {
    return std::dynamic_pointer_cast<A>(g.action_log().actions.back());
  }
  // The unit must exist, since the pointer is not checked; a unit off the map gives an empty
  // optional.
  std::optional<Point> at(const std::string& nid) { return unit(nid)->position; }
  void put(const std::string& nid, Point tile) { action::apply(std::make_shared<Teleport>(unit(nid), tile)); }
  // Takes the unit off the map without running an event. It stays registered, so commands can
  // still find it by nid and place it again.
  void take_off(const std::string& nid) { action::apply(std::make_shared<LeaveMap>(unit(nid))); }
};

TEST_F(UnitPlacementCommandsTest, AMadeUnitTakesTheFirstFreeNumberAndBecomesTheCreatedUnit) {
  // The second line finds the new unit through {created_unit}, since the script can't know
  // beforehand which number it will be given.
  auto event = run("make_generic;;Fighter;3;enemy\nadd_unit;{created_unit};10,10");
  // run() updates the event just once, so this gives the script a second update before the results
  // are read.
  event->update();
  auto made = unit("1");
  ASSERT_TRUE(made) << "201 is the villager's";
  EXPECT_TRUE(made->generic);
  EXPECT_EQ(made->level, 3);
  EXPECT_EQ(made->klass, "Fighter");
  EXPECT_EQ(made->team, "enemy");
  EXPECT_EQ(made->ai, "None");
  EXPECT_EQ(made->faction, "Kingdom") << "the database's first faction";
  EXPECT_EQ(made->party, g.current_party());
  EXPECT_EQ(made->position, (Point{10, 10}));
  EXPECT_EQ(event->text_evaluator()._evaluate_all("{created_unit}"), "1");

  // A nid given leaves the created unit as it was; the next automatic nid
  // counts on.
  event = run("make_generic;;Fighter;1;enemy;;;;Iron Axe,Vulnerary\nmake_generic;Scout;Archer;2;enemy");
  event->update();
  ASSERT_TRUE(unit("2"));
  ASSERT_TRUE(unit("Scout"));
  EXPECT_EQ(event->text_evaluator()._evaluate_all("{created_unit}"), "2");
  Names items;
  for (const auto& item : unit("2")->items) items.push_back(item->nid);
  EXPECT_EQ(items, (Names{"Iron Axe", "Vulnerary"}));
  EXPECT_EQ(unit("Scout")->position, std::nullopt);
  // Scout was made last and not placed, so registering the unit is the newest action in the log.
  EXPECT_EQ(last_action(), "RegisterUnit");
}

TEST_F(UnitPlacementCommandsTest, MadeAndLoadedUnitsRefuseTakenNidsAndUnknownRecords) {
  const std::size_t before = g.units().size();
  test::LogCapture log;
  run("make_generic;Alden;Fighter;1;enemy");
  run("make_generic;;Juggler;1;enemy");
  run("create_unit;Nobody");
  // The unit to copy exists here; it is the nid asked for the copy, Brisa, that is taken.
  run("create_unit;101;Brisa");
  run("load_unit;Alden");
  run("load_unit;Stranger");
  // An equal count shows that none of the six refusals left a half-made unit behind.
  EXPECT_EQ(g.units().size(), before);
  for (const char* message :
       {"make_generic: Unit with NID Alden already exists!", "make_generic: Class Juggler doesn't exist in database ",
        "create_unit: Couldn't find unit Nobody", "create_unit: Unit with NID Brisa already exists!",
        "load_unit: Unit with NID Alden already exists!", "load_unit: Could not find unit Stranger in database"})
    EXPECT_TRUE(log.contains(message)) << message;
}

TEST_F(UnitPlacementCommandsTest, ALoadedUnitIsRegisteredDirectlyOffTheMap) {
  // Unlike make_generic, which goes through a RegisterUnit action, loading must leave this count
  // as it is.
  const std::size_t logged = g.action_log().actions.size();
  run("load_unit;Corvin;enemy");
  auto corvin = unit("Corvin");
  ASSERT_TRUE(corvin);
  EXPECT_EQ(corvin->team, "enemy");
  EXPECT_EQ(corvin->ai, "None");
  EXPECT_EQ(corvin->position, std::nullopt);
  EXPECT_EQ(corvin->party, g.current_party());
  // The game must know the very objects the unit carries, not equal copies, or a lookup by uid
  // would lead to a different item.
  for (const auto& item : corvin->items) EXPECT_EQ(g.get_item(item->uid), item);
  EXPECT_EQ(g.action_log().actions.size(), logged) << "no action to rewind";
}

TEST_F(UnitPlacementCommandsTest, WithoutFactionsAGenericUnitHasNone) {
  // The faction otherwise comes from the first record of the database; with the list empty the
  // unit must be made with none rather than fail.
  db().factions.clear();
  run("make_generic;Loner;Fighter;1;enemy");
  ASSERT_TRUE(unit("Loner"));
  EXPECT_EQ(unit("Loner")->faction, std::nullopt);
}

TEST_F(UnitPlacementCommandsTest, PlacementOnAnOccupiedTileByEachRule) {
  // Vesk has to be off the map before each placement, because a unit already placed is refused
  // before the rule is looked at.
  take_off("Vesk");
  {
    test::LogCapture log;
    run("add_unit;Vesk;2,12;immediate;giveup");
    EXPECT_EQ(at("Vesk"), std::nullopt);
    EXPECT_TRUE(log.contains("Check placement (giveup): Unit already present on tile (2, 12)"));
    EXPECT_TRUE(log.contains("add_unit: Couldn't get a good position (2, 12) immediate giveup"));
  }
  // Both units now hold the same tile: stack moves nobody.
  run("add_unit;Vesk;2,12;immediate;stack");
  EXPECT_EQ(at("Vesk"), (Point{2, 12}));
  EXPECT_EQ(at("Alden"), (Point{2, 12}));

  take_off("Vesk");
  // It is the unit already there that gives way, so Vesk gets (2, 12) and Alden goes to (1, 12).
  run("add_unit;Vesk;2,12;immediate;push");
  EXPECT_EQ(at("Vesk"), (Point{2, 12}));
  ASSERT_TRUE(at("Alden"));
  EXPECT_EQ(*at("Alden"), (Point{1, 12})) << "the first open tile of the ring, left of the tile";
  // The board keeps its own record of who stands where, and it must agree with the unit's position
  // after the push.
  EXPECT_EQ(g.board->get_unit(Point{1, 12}), unit("Alden").get());

  // Brisa stood at (3, 12), so taking her off also frees that neighbour for the search.
  take_off("Brisa");
  run("add_unit;Brisa;2,12;immediate;closest");
  ASSERT_TRUE(at("Brisa"));
  EXPECT_NE(*at("Brisa"), (Point{2, 12}));
  // The distance is |dx| + |dy|, so any free neighbour of (2, 12) will do, such as (3, 12): 1 + 0
  // = 1.
  EXPECT_EQ(std::abs(at("Brisa")->x - 2) + std::abs(at("Brisa")->y - 12), 1);
}

TEST_F(UnitPlacementCommandsTest, ACopyThatCannotBePlacedStaysRegisteredOffTheMap) {
  // The changed value marks the original, so a copy that has 17 must have taken its stats from
  // this unit rather than from the records.
  unit("101")->stats.set("STR", 17);
  test::LogCapture log;
  // Alden stands on (2, 12) and no placement rule is given, so the default giveup applies. The
  // copy is registered before that and stays.
  run("create_unit;101;;;2,12");
  auto copy = unit("1");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->position, std::nullopt);
  EXPECT_EQ(copy->klass, "Fighter");
  EXPECT_EQ(copy->team, "enemy");
  EXPECT_EQ(copy->faction, "Bandits");
  EXPECT_EQ(copy->level, unit("101")->level);
  EXPECT_NE(copy->stats.get("STR"), 17);
  EXPECT_TRUE(log.contains("Check placement (giveup)"));
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << "only the placement check speaks";

  // With copy_stats the 17 comes along, while the level given on the line, 5, replaces the
  // original's.
  run("create_unit;101;Twin;5;6,6;warp;;copy_stats");
  auto twin = unit("Twin");
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->stats.get("STR"), 17);
  EXPECT_EQ(twin->level, 5);
  EXPECT_EQ(twin->position, (Point{6, 6}));
  EXPECT_EQ(last_action(), "WarpIn");
}

// The same helpers with the initiative rule on, which gives the game an order of turns to look
// units up in.
class InitiativeCommandsTest : public UnitPlacementCommandsTest {
 protected:
  void SetUp() override {
    UnitPlacementCommandsTest::SetUp();
    // The constant is set before the game is built again. The inherited SetUp() has already
    // started a level without it, so that game is cleared first.
    db().constants.get("initiative")->set_value(true);
    g.clear();
    g.build_new();
    g.start_level("0");
  }
};

TEST_F(InitiativeCommandsTest, ACopyJoinsTheOrderEvenWhenItIsNotPlaced) {
  ASSERT_TRUE(g.initiative);
  // The tile is Alden's, so the placement fails as it does without initiative; joining the order
  // must not depend on it.
  run("create_unit;101;;;2,12");
  ASSERT_TRUE(unit("1"));
  EXPECT_EQ(unit("1")->position, std::nullopt);
  EXPECT_TRUE(g.initiative->get_index(*unit("1")));
  run("remove_unit;1");  // not on the map: refused, still in the order
  EXPECT_TRUE(g.initiative->get_index(*unit("1")));
  // Leaving the map takes a unit out of the order, though it is still registered and can be looked
  // up.
  run("remove_unit;Brisa;immediate");
  EXPECT_FALSE(g.initiative->get_index(*unit("Brisa")));

  // A unit never in the order leaves the turn where it is.
  const int turn = g.initiative->current_idx;
  // 105 is off the map and has no index to remove, so current_idx must not be shifted as if an
  // earlier entry had gone.
  run("kill_unit;105");
  EXPECT_TRUE(unit("105")->dead);
  EXPECT_EQ(g.initiative->current_idx, turn);
}

TEST_F(UnitPlacementCommandsTest, ABorderTileOrADirectionSlidesTheUnitIn) {
  take_off("Vesk");
  take_off("Brisa");
  // x = 0 is the edge of the map. The action carries no direction, as none was given on the line.
  run("add_unit;Vesk;0,5");
  auto border = last<FadeIn>();
  ASSERT_TRUE(border);
  EXPECT_EQ(border->fade_direction, std::nullopt) << "the border alone makes it slide";
  EXPECT_EQ(at("Vesk"), (Point{0, 5}));
  // (6, 6) is not at the edge, so the slide depends on the direction in the last field.
  run("add_unit;Brisa;6,6;;;south");
  auto south = last<FadeIn>();
  ASSERT_TRUE(south);
  EXPECT_EQ(south->fade_direction, "south");
  take_off("Brisa");
  // In the place of a direction, the word fade leaves the direction empty.
  run("add_unit;Brisa;6,6;fade;;fade");
  ASSERT_TRUE(last<FadeIn>());
  EXPECT_EQ(last<FadeIn>()->fade_direction, std::nullopt);
}

TEST_F(UnitPlacementCommandsTest, ACarriedUnitIsLetGoByAnOffMapCarrierOnly) {
  take_off("Brisa");
  // Set directly, so Alden carries Brisa without any action having been logged for it.
  unit("Alden")->traveler = "Brisa";
  {
    test::LogCapture log;
    run("add_unit;Brisa;6,6");
    EXPECT_EQ(at("Brisa"), std::nullopt);
    EXPECT_TRUE(log.contains("add_unit: Unit is already traveling with Alden"));
  }
  // With the carrier off the map too, the line refused above succeeds and empties his traveler.
  take_off("Alden");
  run("add_unit;Brisa;6,6");
  EXPECT_EQ(unit("Alden")->traveler, std::nullopt);
  EXPECT_EQ(at("Brisa"), (Point{6, 6}));

  // A failed placement keeps the detachment.
  take_off("Brisa");
  unit("Vesk")->traveler = "Brisa";
  take_off("Vesk");
  // The villager stands on (2, 10), so the placement gives up after Brisa has already been let go,
  // and that is not undone.
  run("add_unit;Brisa;2,10");
  EXPECT_EQ(unit("Vesk")->traveler, std::nullopt);
  EXPECT_EQ(at("Brisa"), std::nullopt);
}

TEST_F(UnitPlacementCommandsTest, AddingRefusesPlacedDeadAndPlacelessUnits) {
  take_off("Vesk");
  // Vesk is off the map as well, so being dead is the reason left for refusing him.
  unit("Vesk")->dead = true;
  test::LogCapture log;
  run("add_unit;Alden;6,6");
  run("add_unit;Vesk;6,6");
  // No tile is named, and 104 has none of its own to fall back on.
  run("add_unit;104");
  run("add_unit;Ghost;6,6");
  EXPECT_EQ(at("Alden"), (Point{2, 12}));
  EXPECT_EQ(at("Vesk"), std::nullopt);
  for (const char* message : {"add_unit: Unit already on map!", "add_unit: Unit is dead!", "add_unit: No position found!",
                              "add_unit: Couldn't find unit Ghost"})
    EXPECT_TRUE(log.contains(message)) << message;
}

TEST_F(UnitPlacementCommandsTest, AWalkHoldsTheEventOnMovementUnlessSkippedOrUnblocked) {
  // The walk asks for the movement state and pauses the event, so the script goes no further until
  // the walk is over. The last fields set the speed and two flags.
  auto event = run("move_unit;Alden;4,12;;;200;no_follow;silent");
  auto walk = last<Move>();
  ASSERT_TRUE(walk);
  // Checked by name as well, since the cast above would also accept a class derived from Move.
  EXPECT_EQ(walk->class_name(), "Move");
  EXPECT_TRUE(walk->event);
  EXPECT_FALSE(walk->follow);
  EXPECT_TRUE(walk->silent);
  EXPECT_EQ(walk->speed, 200);
  EXPECT_EQ(pushed(), Names{"movement"});
  EXPECT_EQ(event->state, EventRunState::paused);

  // While skipping a walk is a teleport and nothing waits.
  auto skipped = make("move_unit;Brisa;5,10");
  // The flag has to be set before the first update, which is why make() is used here and not
  // run(), which updates at once.
  skipped->do_skip = true;
  skipped->update();
  EXPECT_EQ(last_action(), "Teleport");
  EXPECT_EQ(at("Brisa"), (Point{5, 10}));
  // The one entry is still that of Alden's walk, as the state machine was not updated in between.
  EXPECT_EQ(pushed(), Names{"movement"}) << "no second hold";

  // Without no_block this would hold the event as the walk did; the warp itself is the same.
  event = run("move_unit;Brisa;6,10;warp;;;no_block");
  EXPECT_EQ(last_action(), "Warp");
  EXPECT_NE(event->state, EventRunState::paused);
}

TEST_F(UnitPlacementCommandsTest, MovesThatCannotHappenFailWithoutWaiting) {
  test::LogCapture log;
  // The tile counts as taken although Alden himself is the one on it. With no kinds given, normal
  // and giveup are used, as the message shows.
  auto own_tile = run("move_unit;Alden;2,12");
  EXPECT_TRUE(log.contains("move_unit: Couldn't get a good position (2, 12) normal giveup"));
  EXPECT_NE(own_tile->state, EventRunState::paused);

  // A tile walled off from Alden: every neighbour holds a unit of another team.
  const Point target{8, 8};
  int n = 0;
  // The four neighbours of (8, 8) are filled. The number goes up in the second line of the loop,
  // so both lines speak of the same wall: Wall0 is made and placed, then Wall1.
  for (Point p : {Point{7, 8}, Point{9, 8}, Point{8, 7}, Point{8, 9}}) {
    run("make_generic;Wall" + std::to_string(n) + ";Knight;1;enemy");
    run("add_unit;Wall" + std::to_string(n++) + ";" + std::to_string(p.x) + "," + std::to_string(p.y) + ";immediate");
  }
  // Counted after the walls, since making and placing them logs actions too.
  const std::size_t logged = g.action_log().actions.size();
  auto walled = run("move_unit;Alden;8,8");
  EXPECT_TRUE(log.contains("move_unit: no valid path for Alden from (2, 12) to (8, 8)"));
  // The path is looked for before any action is made, so a failed walk leaves nothing in the log
  // to rewind.
  EXPECT_EQ(g.action_log().actions.size(), logged);
  EXPECT_EQ(at("Alden"), (Point{2, 12}));
  EXPECT_NE(walled->state, EventRunState::paused);
  EXPECT_TRUE(pushed().empty());
  (void)target;
}

TEST_F(UnitPlacementCommandsTest, RemovalsLeaveByTheirKindAndKeepTheUnit) {
  struct Case {
    std::string line;
    std::string unit;
    std::string action;
  };
  // A different unit in each case, because a unit that has left can't be removed again. With no
  // kind given the unit fades.
  const Case cases[] = {{"remove_unit;Alden", "Alden", "FadeOut"},
                        {"remove_unit;Brisa;warp", "Brisa", "WarpOut"},
                        {"remove_unit;Vesk;swoosh", "Vesk", "SwooshOut"},
                        {"remove_unit;101;immediate", "101", "LeaveMap"}};
  for (const Case& c : cases) {
    auto event = run(c.line);
    EXPECT_EQ(last_action(), c.action) << c.line;
    EXPECT_EQ(at(c.unit), std::nullopt) << c.line;
    // Removal is from the map, not from the game: the unit can still be found and added again.
    EXPECT_TRUE(unit(c.unit)) << c.line;
    EXPECT_NE(event->state, EventRunState::paused) << c.line;
  }
  test::LogCapture log;
  // Alden left in the first case and is still registered, so it is his missing position that is
  // reported.
  run("remove_unit;Alden");
  EXPECT_TRUE(log.contains("remove_unit: Unit not on map!"));
}

TEST_F(UnitPlacementCommandsTest, AllUnitsOrAllEnemiesLeave) {
  // The villager 201 stays along with the player's units, so a unit merely not the player's is not
  // taken for an enemy.
  run("remove_all_enemies");
  EXPECT_TRUE(at("Alden") && at("Brisa") && at("201"));
  for (const char* enemy : {"Vesk", "101", "102", "103"}) EXPECT_EQ(at(enemy), std::nullopt) << enemy;
  EXPECT_EQ(last_action(), "FadeOut");
  // This one uses the plain LeaveMap where the enemies faded, and it too asks for no screen.
  run("remove_all_units");
  for (const auto& left : g.units()) EXPECT_EQ(left->position, std::nullopt) << left->nid;
  EXPECT_EQ(last_action(), "LeaveMap");
  EXPECT_TRUE(pushed().empty());
}

TEST_F(UnitPlacementCommandsTest, RecruitingRenamesAGenericUnitWhereItStands) {
  // Kept beforehand, since nothing answers to "101" once the unit has its new nid.
  const Point tile = *at("101");
  run("recruit_generic;101;Marl;Marl");
  auto marl = unit("Marl");
  ASSERT_TRUE(marl);
  EXPECT_EQ(unit("101"), nullptr);
  EXPECT_EQ(marl->position, tile);
  // The board must lead to the renamed unit, not to a copy or an empty tile.
  EXPECT_EQ(g.board->get_unit(tile), marl.get());
  EXPECT_EQ(marl->name, "Marl");
  EXPECT_TRUE(marl->persistent);
  // Items and skills name their owner by nid, so each has to be changed along with the unit or it
  // would still point to 101.
  for (const auto& item : marl->items) EXPECT_EQ(item->owner_nid, "Marl") << item->nid;
  for (const auto& skill : marl->all_skills()) EXPECT_EQ(skill->owner_nid, "Marl") << skill->nid;

  test::LogCapture log;
  run("recruit_generic;Alden;Hero");
  run("recruit_generic;102;Brisa");
  EXPECT_TRUE(unit("Alden"));
  // 102 is an enemy, so a Brisa still on the player's team was not replaced by it.
  EXPECT_EQ(unit("Brisa")->team, "player");
  EXPECT_TRUE(unit("102"));
  EXPECT_TRUE(log.contains("recruit_generic: Alden is not a generic unit"));
  EXPECT_TRUE(log.contains("recruit_generic: Unit with NID Brisa already exists!"));
}

TEST_F(UnitPlacementCommandsTest, PosesNeedAKnownPoseAndForSomeADirection) {
  test::LogCapture log;
  run("pose_unit;Alden;stand_dir");
  run("pose_unit;Nobody;normal");
  EXPECT_TRUE(log.contains("pose_unit: Direction is required when using stand_dir pose!"));
  EXPECT_TRUE(log.contains("pose_unit: Couldn't find Nobody"));
  const std::size_t logged = g.action_log().actions.size();
  // The two refusals above were logged as well and would spoil the count of errors for the good
  // pose.
  log.clear();
  run("pose_unit;Alden;moving;left");
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  EXPECT_EQ(g.action_log().actions.size(), logged) << "presentation only";
}

// Adds a manager of events to the placement tests, so a death can fire events. They wait in the
// manager's queue, where a test takes them out with queued() and looks at what each was given.
class KillUnitTest : public UnitPlacementCommandsTest {
 protected:
  void SetUp() override {
    UnitPlacementCommandsTest::SetUp();
    // The demo's own events, with its death event's condition answered.
    start_prologue_events();
    // The demo's death events ask these questions. Both are answered no, so a test that wants an
    // event to fire changes the answer before the kill.
    conditions_table->values["unit.nid == 'Vesk'"] = Value(false);
    conditions_table->values["unit.nid == 'Alden'"] = Value(false);
  }
  void start_prologue_events() {
    auto owned = std::make_unique<test::ManagerFactory>();
    // The pointer is kept before ownership moves to the installed factory, and is good as long as
    // that factory stays installed.
    factory = owned.get();
    install_controller_factory(std::move(owned));
    // The game is built again after the factory is installed, so that its event manager is one the
    // factory made and can be reached through factory->made.
    g.clear();
    g.build_new();
    g.start_level("0");
  }
  // Empties the queue as it reads, so a second call gives nothing; a test keeps the result.
  std::vector<std::shared_ptr<Event>> queued() {
    std::vector<std::shared_ptr<Event>> events;
    while (auto next = factory->made->get()) events.push_back(next);
    return events;
  }
};

TEST_F(KillUnitTest, AnOffMapUnitIsMarkedDeadWithNoPlaceAndTheEventStillPauses) {
  // The demo's own conditions are answered no for this fixture, so an event without a condition is
  // added to show what a death off the map passes on.
  EventPrefab any_death("Any Death");
  any_death.level_nid = "0";
  any_death.trigger = "unit_death";
  db().events.append(std::move(any_death));
  auto event = run("kill_unit;105");
  EXPECT_TRUE(unit("105")->dead);
  // The pause is owed to the fired event here, as there is no dying to wait for.
  EXPECT_EQ(event->state, EventRunState::paused);
  EXPECT_EQ(pushed(), Names{"event"}) << "no death to play";
  const auto fired = queued();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0]->unit, unit("105"));
  EXPECT_EQ(fired[0]->position, std::nullopt);
}

TEST_F(KillUnitTest, TheDeathEventRunsBeforeTheDyingIsPlayed) {
  conditions_table->values["unit.nid == 'Vesk'"] = Value(true);
  // Kept before the kill, to show afterwards that neither the unit nor the event's position has
  // moved.
  const Point tile = *at("Vesk");
  auto event = run("kill_unit;Vesk");
  // Between the command and the end of the dying the unit is dying but not yet dead, and it still
  // holds its tile.
  EXPECT_TRUE(unit("Vesk")->is_dying);
  EXPECT_FALSE(unit("Vesk")->dead);
  EXPECT_EQ(at("Vesk"), tile) << "it dies where it stands";
  // The screens are listed in the order asked for. The event comes last and so ends up on top,
  // which makes it run before the dying beneath it.
  EXPECT_EQ(pushed(), (Names{"dying", "event"}));
  const auto fired = queued();
  ASSERT_EQ(fired.size(), 1u);
  // The nid is made of the level and the event's name, "0" and "Vesk Falls".
  EXPECT_EQ(fired[0]->nid(), "0 Vesk Falls");
  EXPECT_EQ(fired[0]->position, tile);
  EXPECT_EQ(event->state, EventRunState::paused);
}

TEST_F(KillUnitTest, ImmediateDeathLeavesAtOnceAndACarriedUnitDiesOnItsCarriersTile) {
  // No dying and no event is asked for: the unit is dead and off the map as soon as the command
  // returns.
  run("kill_unit;102;immediate");
  EXPECT_TRUE(unit("102")->dead);
  EXPECT_EQ(at("102"), std::nullopt);
  EXPECT_EQ(pushed(), Names{});

  take_off("Brisa");
  unit("Alden")->traveler = "Brisa";
  // Brisa has no tile of her own, so she is set down on Alden's, (2, 12), and dies there. The
  // death events are answered no, so the dying stands alone.
  run("kill_unit;Brisa");
  EXPECT_EQ(unit("Alden")->traveler, std::nullopt);
  EXPECT_EQ(at("Brisa"), (Point{2, 12}));
  EXPECT_TRUE(unit("Brisa")->is_dying);
  EXPECT_EQ(pushed(), Names{"dying"});
}

// The game's combat starter is replaced by a StartLog, so the tests see how the command fills in
// unit, target, item and options without a fight taking place.
class InteractUnitTest : public UnitPlacementCommandsTest {
 protected:
  void SetUp() override {
    UnitPlacementCommandsTest::SetUp();
    auto owned = std::make_unique<StartLog>();
    // The game owns the log from the next line on; this pointer is good until g.interaction is
    // replaced.
    log = owned.get();
    g.interaction = std::move(owned);
  }
  StartLog* log = nullptr;
};

TEST_F(InteractUnitTest, RoundsAreHeldBetweenOneAndNinetyNine) {
  struct Case {
    std::string rounds;
    int fought;
  };
  // 150 is cut to 99 and 0 raised to 1, while an empty field counts as one round.
  for (const Case& c : {Case{"150", 99}, Case{"0", 1}, Case{"", 1}, Case{"7", 7}}) {
    auto event = run("interact_unit;Alden;Vesk;hit1,miss2;;" + c.rounds);
    ASSERT_FALSE(log->started.empty()) << c.rounds;
    EXPECT_EQ(log->started.back().options.engage.total_rounds, c.fought) << c.rounds;
    EXPECT_EQ(event->state, EventRunState::paused);
  }
  const StartLog::Started& last = log->started.back();
  EXPECT_EQ(last.unit, "Alden");
  EXPECT_EQ(last.target, at("Vesk"));
  // The field for an ability is empty, so the weapon Alden has equipped is used.
  EXPECT_EQ(last.item, unit("Alden")->get_weapon());
  // The comma list becomes one entry per strike, in the order written.
  EXPECT_EQ(last.options.engage.script, (Names{"hit1", "miss2"}));
  EXPECT_TRUE(last.options.event_combat);
  EXPECT_FALSE(last.options.engage.skip);
}

TEST_F(InteractUnitTest, AnAbilityTheActorLacksIsLentForTheFight) {
  auto event = make("interact_unit;Alden;Vesk;;Steel Sword;;arena;force_no_animation");
  // Set before the update, to show below that the event's own skipping is not passed on to the
  // combat.
  event->do_skip = true;
  event->update();
  ASSERT_EQ(log->started.size(), 1u);
  const auto& sword = log->started[0].item;
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->nid, "Steel Sword");
  // The lent sword is registered with the game, so it can be found by uid during the fight, yet it
  // never enters Alden's items.
  EXPECT_EQ(g.get_item(sword->uid), sword);
  EXPECT_NE(sword, unit("Vesk")->items.front()) << "a fresh sword, not Vesk's";
  for (const auto& item : unit("Alden")->items) EXPECT_NE(item, sword);
  EXPECT_TRUE(log->started[0].options.engage.arena_combat);
  EXPECT_TRUE(log->started[0].options.engage.force_no_animation);
  EXPECT_FALSE(log->started[0].options.engage.skip) << "skipping the event still plays the combat";
}

TEST_F(InteractUnitTest, NoActorTargetOrItemStartsNothing) {
  // Brisa is still registered; an actor has to be on the map as well, and she is reported as not
  // found.
  take_off("Brisa");
  test::LogCapture messages;
  run("interact_unit;Brisa;Vesk");
  run("interact_unit;Alden;Nowhere");
  run("interact_unit;Alden;Vesk;;Moonblade");
  unit("201")->items.clear();
  // The equipped weapon is a pointer of its own and would still lead to the dropped item if just
  // the list were emptied.
  unit("201")->equipped_weapon = nullptr;
  run("interact_unit;201;Alden");
  EXPECT_TRUE(log->started.empty());
  for (const char* message : {"interact_unit: Couldn't find Brisa", "interact_unit: Couldn't find target Nowhere",
                              "interact_unit: Couldn't find item with nid Moonblade",
                              "interact_unit: Unit does not have an item in their inventory!"})
    EXPECT_TRUE(messages.contains(message)) << message;
}

}  // namespace
}  // namespace qv
