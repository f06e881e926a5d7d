/*
 * Checks what a condition text can name, what it returns and how it fails when the Python
 * evaluator runs it. A fixture registers three units with the game, and its helpers turn a text
 * plus its ConditionArgs into either a Value or an error text. The tests vary the units, the
 * position and the locals in those arguments and compare the answers with fixed values or with the
 * engine's own calls. The last two load the demo project and read a region passed as a local. Game
 * and database are shared singletons, so they are reset after each test.
 */
#include "scripting/python_conditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game/game_state.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "harness/singletons.h"
#include "python_session.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

class Conditions : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    evaluator_ = make_python_condition_evaluator();
    // Alden at level 5 and Brisa at level 2 stand on either side of the \"level > 3\" test used in
    // several texts below, and Vesk is the one unit that is not a player's.
    alden_ = add_unit("Alden", "player", Point{3, 4}, 5);
    brisa_ = add_unit("Brisa", "player", Point{1, 1}, 2);
    vesk_ = add_unit("Vesk", "enemy", std::nullopt, 9);
  }
  void TearDown() override { test::reset_singletons(); }

  // The game and the fixture share the same object, so a later change through alden_, such as
  // adding a tag, is what the next text reads.
  static std::shared_ptr<UnitObject> add_unit(const std::string& nid, const std::string& team,
                                              std::optional<Point> position, int level) {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->team = team;
    unit->position = position;
    unit->level = level;
    game().register_unit(unit);
    return unit;
  }

  Value evaluate(const std::string& text, ConditionArgs args = {}) { return evaluator_->evaluate(text, args); }
  // A text that unexpectedly succeeds gives \"(no error)\", which fails the caller's search for an
  // error name. Exceptions other than ScriptError pass through and fail the test themselves.
  std::string error_of(const std::string& text, ConditionArgs args = {}) {
    try {
      evaluate(text, std::move(args));
    } catch (const ScriptError& error) {
      return error.text();
    }
    return "(no error)";
  }

  std::unique_ptr<ConditionEvaluator> evaluator_;
  std::shared_ptr<UnitObject> alden_, brisa_, vesk_;
};

// Names a unit by class and nid instead of holding a pointer. It serves both ways: as the value
// expected back when a text answers with a unit, and as a local, where the text sees the
// registered unit of that nid.
Value unit_ref(const char* nid) { return Value::make_object("UnitObject", Value(nid)); }

TEST_F(Conditions, WithoutUnitsTheUnitNamesAreNoneAndThePairChecksFalse) {
  EXPECT_EQ(evaluate("(unit, unit1, unit2, target, position, check_pair('Alden', 'Brisa'), check_default('Alden'))"),
            Value::tuple({Value(), Value(), Value(), Value(), Value(), Value(false), Value(false)}));
}

TEST_F(Conditions, TheUnitsAndPositionGoByTheirNamesAndLocalsReplaceOnlyTheirOwn) {
  ConditionArgs args{alden_, vesk_, Point{5, 6}, Value::dict()};
  EXPECT_EQ(evaluate("(unit is unit1, target is unit2, unit2.nid, position)", args),
            Value::tuple({Value(true), Value(true), Value("Vesk"), Value::tuple({Value(5), Value(6)})}));
  // Only the name unit is replaced; unit1 still reads Alden, although the two were the same object
  // in the evaluation above.
  args.local_args = Value::dict({{Value("unit"), unit_ref("Brisa")}, {Value("position"), Value(7)}});
  EXPECT_EQ(evaluate("(unit.nid, unit1.nid, position)", args),
            Value::tuple({Value("Brisa"), Value("Alden"), Value(7)}));
}

TEST_F(Conditions, TextsAreTrimmedAndValuesComeBackUnchanged) {
  const ConditionArgs args{alden_, nullptr, std::nullopt, Value::dict()};
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {" unit.level\n", Value(5)},
      {"3", Value(3)},
      {"[1, 'a', None]", Value::list({Value(1), Value("a"), Value()})},
      {"[]", Value::list({})},
      {"unit", unit_ref("Alden")},
      {"unit.level > 3 and check_pair('Alden', 'Brisa')", Value(false)},
  };
  // The last case runs without a second unit: level 5 passes the first half, so check_pair is
  // really reached and is what makes the answer false. With Brisa added below, the same text
  // holds.
  for (const auto& c : cases) EXPECT_EQ(evaluate(c.text, args), c.expected) << c.text;
  EXPECT_EQ(evaluate("unit.level > 3 and check_pair('Alden', 'Brisa')", {alden_, brisa_, std::nullopt, Value::dict()}),
            Value(true));
}

TEST_F(Conditions, FailuresRaiseScriptErrorsNamingTheText) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "SyntaxError"},
      {"   ", "SyntaxError"},
      {"unit.level >", "SyntaxError"},
      {"no_such_name", "NameError: name 'no_such_name' is not defined"},
      {"1 / 0", "ZeroDivisionError: division by zero"},
      {"unit.level", "AttributeError: 'NoneType' object has no attribute 'level'"},
  };
  for (const auto& c : cases) {
    const std::string text = error_of(c.text);
    EXPECT_NE(text.find(c.error), std::string::npos) << c.text << ": " << text;
    // The message quotes the text as it was given, before trimming: the case of three blanks must
    // show all three.
    EXPECT_NE(text.find("(condition \"" + std::string(c.text) + "\")"), std::string::npos) << text;
  }
}

// The default fight quote of Vesk applies against a player unit without a
// quote of its own, whichever side each unit stands on.
TEST_F(Conditions, CheckDefaultNeedsThePlayerUnitOutsideTheList) {
  const struct {
    std::shared_ptr<UnitObject> other;
    bool expected;
  } cases[] = {{alden_, false}, {brisa_, true}};
  for (const auto& c : cases) {
    // Alden is on the list, so the default is refused against him; Brisa is not, so it applies.
    // Both orders of the two units must agree.
    const std::string text = "check_default('Vesk', ['Alden'])";
    EXPECT_EQ(evaluate(text, {vesk_, c.other, std::nullopt, Value::dict()}), Value(c.expected)) << c.other->nid;
    EXPECT_EQ(evaluate(text, {c.other, vesk_, std::nullopt, Value::dict()}), Value(c.expected)) << c.other->nid;
  }
  // Two player units: neither side is Vesk.
  EXPECT_EQ(evaluate("check_default('Vesk')", {alden_, brisa_, std::nullopt, Value::dict()}), Value(false));
  // An enemy on the other side never takes the default.
  EXPECT_EQ(evaluate("check_default('Alden')", {alden_, vesk_, std::nullopt, Value::dict()}), Value(false));
  // The names are given in the opposite order to the units, and the pair still matches.
  EXPECT_EQ(evaluate("check_pair('Brisa', 'Alden')", {alden_, brisa_, std::nullopt, Value::dict()}), Value(true));
}

TEST_F(Conditions, TheNameTableOffersTheStandardModulesTheEvaluatorAndTheGame) {
  const ConditionArgs args{alden_, nullptr, std::nullopt, Value::dict()};
  EXPECT_EQ(evaluate("(math.floor(2.5), bool(re.match('a', 'abc')), 0 <= random.random() < 1, "
                     "callable(logging.getLogger), Dict is not Any, len('abc'))",
                     args),
            Value::tuple({Value(2), Value(true), Value(true), Value(true), Value(true), Value(3)}));
  // The inner call is given only unit1, yet its unit reads Brisa as well: the nested evaluation
  // binds unit from its own unit1, not from the outer Alden.
  EXPECT_EQ(evaluate("evaluate('unit.nid', unit1=game.get_unit('Brisa'))", args), Value("Brisa"));
  // Filters a fixed list of names, so other entries in the table do not affect the answer.
  EXPECT_EQ(evaluate("sorted(k for k in ('check_pair', 'game', 'unit') if k in get_context())", args),
            Value::list({Value("check_pair"), Value("game"), Value("unit")}));
  EXPECT_EQ(evaluate("game.get_unit('Alden') is unit", args), Value(true));
  // A name given to one evaluation does not reach the next.
  EXPECT_EQ(evaluate("exec('leaked = 1') or 'leaked' in get_context()", args), Value(false));
  EXPECT_NE(error_of("leaked").find("NameError"), std::string::npos);
}

// Scripts draw from the engine's own streams: a draw made in a condition
// is the draw the engine would have made, and moves the same stream on.
TEST_F(Conditions, StaticRandomDrawsFromTheEnginesStreams) {
  const ConditionArgs args{alden_, nullptr, std::nullopt, Value::dict()};
  static_random::set_seed(11);
  const std::int64_t state = static_random::get_other_random_state();
  const Value drawn = evaluate("(static_random.get_other(1, 100), static_random.get_random_float())", args);
  const std::int64_t after = static_random::get_other_random_state();
  // Winds the stream back to where the script began, so that the engine can repeat the same two
  // draws in the same order. Equal values and an equal end state show that the script used this
  // stream and not a copy.
  static_random::set_other_random_state(state);
  const std::int64_t first = static_random::get_other(1, 100);
  EXPECT_EQ(drawn, Value::tuple({Value(first), Value(static_random::get_random_float())}));
  EXPECT_EQ(static_random::get_other_random_state(), after);

  LCG expected = static_random::get_generator_from_unit("Alden", 2);
  EXPECT_EQ(evaluate("static_random.get_generator_from_unit('Alden', 2).randint(1, 20)", args),
            Value(expected.randint(1, 20)));
  EXPECT_EQ(evaluate("static_random.get_seed()", args), Value(11));
  // Only index 2 carries any weight, so the answer is 2 whatever the generator draws.
  EXPECT_EQ(evaluate("static_random.weighted_choice([0, 0, 5], static_random.LCG(3))", args), Value(2));
}

}  // namespace
}  // namespace qv

#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "harness/test_support.h"

namespace qv {
namespace {

// Every region condition of the demo is one expression that answers for a
// pair of its units; the pair check holds only for Alden above level 3
// with Brisa.
TEST_F(Conditions, TheDemoRegionConditionsEvaluate) {
  db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  alden_->_tags.push_back("Lord");
  int checked = 0;
  for (const auto& level : db().levels)
    for (const auto& region : level.regions) {
      // The answer itself is not checked here, only that the text runs for this pair without
      // raising.
      EXPECT_NO_THROW(evaluate(region.condition, {alden_, brisa_, std::nullopt, Value::dict()}))
          << level.nid << " " << region.nid;
      ++checked;
    }
  // Without this count, a demo that loaded no regions would pass the loop untested.
  EXPECT_GT(checked, 5);
  const std::string pair = "unit.level > 3 and check_pair('Alden', 'Brisa')";
  EXPECT_EQ(evaluate(pair, {alden_, brisa_, std::nullopt, Value::dict()}), Value(true));
  // The pair check accepts either order, but the level is read from the first unit: Brisa's 2 is
  // not above 3, so the text is already false before the pair is looked at.
  EXPECT_EQ(evaluate(pair, {brisa_, alden_, std::nullopt, Value::dict()}), Value(false));
  EXPECT_EQ(evaluate("unit.has_tag('Lord')", {alden_, nullptr, std::nullopt, Value::dict()}), Value(true));
}

TEST_F(Conditions, ARegionLocalReadsTheRegionsFields) {
  auto spring = std::make_shared<RegionObject>("Spring");
  spring->region_type = RegionType::STATUS;
  spring->position = Point{4, 4};
  spring->sub_nid = "Focus";
  spring->interrupt_move = true;
  game().register_region(spring);
  ConditionArgs args{alden_, nullptr, std::nullopt,
                     Value::dict({{Value("region"), Value::make_object("RegionObject", Value("Spring"))}})};
  EXPECT_EQ(evaluate("(region.nid, region.sub_nid, region.interrupt_move)", args),
            Value::tuple({Value("Spring"), Value("Focus"), Value(true)}));
  // A reference to a nid the game does not hold reaches the text as None instead of raising an
  // error.
  args.local_args = Value::dict({{Value("region"), Value::make_object("RegionObject", Value("Gone"))}});
  EXPECT_EQ(evaluate("region is None", args), Value(true)) << "a region no longer registered";
}

}  // namespace
}  // namespace qv
