// The item hooks that combine answers by rules of their own, called from a
// condition text while the project's Python components answer them: each
// call gives what the engine's dispatcher gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_components.h"
#include "engine/core/epoch.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "python_session.h"
#include "scripting/custom_components.h"
#include "scripting/python_conditions.h"

namespace qv {
namespace {

// Two "aim" components of values 1 and 2 and a "quiet" one that answers
// nothing make the item every call is asked about. The module reaches the
// platform module only inside a hook, so the first sprite a hook is given
// comes before anything has bound it.
constexpr const char* kRuleCallsModule = R"PY(
from quorvane import ItemComponent

class Aim(ItemComponent):
    nid = 'aim'
    value = 1
    def splash_positions(self, unit, item, position):
        x, y = position
        return [(x + self.value, y), (x, y + self.value)]
    def range_restrict(self, unit, item):
        return []
    def is_broken(self, unit, item):
        return self.value > 1
    def is_unusable(self, unit, item):
        return False
    def item_restrict(self, unit, item, defender, def_item):
        return defender is None or defender.team != 'player'
    def ai_priority(self, unit, item, target, move):
        return self.value * 10 + move[0]
    def exp(self, playback, unit, item):
        return len(playback) + self.value
    def multi_desc(self, item, unit):
        return 'page %d for %s' % (self.value, unit.nid)
    def item_icon_mod(self, unit, item, target, item2, sprite):
        from quorvane import engine
        w, h = sprite.get_size()
        return engine.create_surface((w * 2 + self.value, h))

class Quiet(ItemComponent):
    nid = 'quiet'
    def item_icon_mod(self, unit, item, target, item2, sprite):
        return None
)PY";

// Takes its own copy and orders it by x, then y, the order Python's sorted gives a list of (x, y)
// tuples. The dispatcher's tiles and the script's can then be compared whatever order each came
// in. No tiles give an empty list.
Value sorted_tiles(Positions tiles) {
  std::sort(tiles.begin(), tiles.end(), [](Point a, Point b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
  Value out = Value::list();
  for (const Point tile : tiles) out.push_back(Value::tuple({tile.x, tile.y}));
  return out;
}

// Builds its small world by hand instead of taking the Prologue: a player unit, an enemy and one
// item whose components come from the Python module above.
class ItemRuleCallsTest : public ::testing::Test {
 protected:
  // The order matters: the singletons are reset before anything is registered in them, and the
  // module has run before its components are asked for by nid.
  void SetUp() override {
    test::ensure_interpreter();
    test::reset_singletons();
    register_native_components();
    epoch::init();
    test::write_file(scratch_ / "custom_components" / "__init__.py", kRuleCallsModule);
    // Whatever the module prints while it loads is caught and dropped, so it stays out of the
    // test's own output.
    testing::internal::CaptureStdout();
    run_custom_component_module(scratch_ / "custom_components" / "__init__.py");
    testing::internal::GetCapturedStdout();

    alden_ = unit("Alden", "player");
    foe_ = unit("Foe", "enemy");
    // "aim" is fetched twice to get two separate components. The value 2 set on the second leaves
    // the first at the class's own 1, which is what makes the combined answers below differ from a
    // single component's.
    std::vector<std::shared_ptr<ItemComponent>> parts = {get_item_components().get_component("aim"),
                                                         get_item_components().get_component("aim"),
                                                         get_item_components().get_component("quiet")};
    parts[1]->set_value(Value(2));
    bow_ = std::make_shared<ItemObject>("Bow", "Bow", "", std::nullopt, Point{}, Data<ItemComponent>(parts));
    bow_->point_components_at(bow_.get());
    game().register_item(bow_);
    alden_->add_item(bow_);
    evaluator_ = make_python_condition_evaluator();
  }
  // The component registry outlives a test, so the script classes are taken out of it before the
  // singletons are reset.
  void TearDown() override {
    get_item_components().clear_script_classes();
    test::reset_singletons();
  }

  static std::shared_ptr<UnitObject> unit(const std::string& nid, const std::string& team) {
    auto made = std::make_shared<UnitObject>(nid);
    made->team = team;
    game().register_unit(made);
    return made;
  }
  // The texts see alden_ as `unit`, foe_ as `target` and the bow as `item`. The bow is passed as a
  // handle holding only its uid, so it must be registered with the game before a text runs.
  Value evaluate(const std::string& text) {
    ConditionArgs args;
    args.unit1 = alden_;
    args.unit2 = foe_;
    args.local_args.set_item("item", Value::make_object("ItemObject", Value(bow_->uid)));
    return evaluator_->evaluate(text, args);
  }

  // Declared first and so destroyed last: the folder with the module file outlives the units, the
  // item and the evaluator.
  test::ScratchDir scratch_;
  std::shared_ptr<UnitObject> alden_, foe_;
  std::shared_ptr<ItemObject> bow_;
  std::unique_ptr<ConditionEvaluator> evaluator_;
};

TEST_F(ItemRuleCallsTest, ScriptCallsGiveTheDispatchersAnswers) {
  UnitObject* alden = alden_.get();
  ItemObject* bow = bow_.get();
  // The C++ twin of the list the exp text builds. With three entries the components answer 3 + 1
  // and 3 + 2, which add up to 9.
  PlaybackList three;
  for (int i = 0; i < 3; ++i) three.append(playback::Shake(1));
  // Keeping both answers apart means a script call that agrees with a wrong dispatcher still fails
  // the test.
  struct Case {
    std::string text;
    Value engine;    // the dispatcher's own answer
    Value expected;  // what the components above make of it
  };
  // Every engine answer is worked out while this list is built, before the first text runs. The
  // splash from (4, 4) joins (5, 4) and (4, 5) from value 1 with (6, 4) and (4, 6) from value 2.
  // One broken answer is enough, as 2 > 1 holds and 1 > 1 does not. The priorities add up: 10 + 3
  // and 20 + 3 make 36. An empty range restriction is still an answer, so its optional can be
  // dereferenced.
  const std::vector<Case> cases = {
      {"sorted(item_system.splash_positions(unit, item, (4, 4)))",
       sorted_tiles(item_system::splash_positions(alden, bow, {4, 4})),
       sorted_tiles({{4, 5}, {4, 6}, {5, 4}, {6, 4}})},
      {"list(item_system.range_restrict(unit, item))", sorted_tiles(*item_system::range_restrict(alden, bow)),
       Value::list()},
      {"item_system.is_broken(unit, item), item_system.is_unusable(unit, item)",
       Value::tuple({item_system::is_broken(alden, bow), item_system::is_unusable(alden, bow)}),
       Value::tuple({true, false})},
      {"item_system.item_restrict(unit, item, target, None), item_system.item_restrict(unit, item, unit, None)",
       Value::tuple({item_system::item_restrict(alden, bow, foe_.get(), nullptr),
                     item_system::item_restrict(alden, bow, alden, nullptr)}),
       Value::tuple({true, false})},
      {"item_system.ai_priority(unit, item, target, (3, 0))",
       *item_system::ai_priority(alden, bow, foe_.get(), {3, 0}), Value(36)},
      {"(pb := __import__('quorvane').playback, records := pb.PlaybackList(),"
       " [records.append(pb.Shake(1)) for _ in range(3)], item_system.exp(records, unit, item))[-1]",
       item_system::exp(three, alden, bow), Value(9)},
      {"item_system.get_multi_desc(item, unit)",
       Value::list(item_system::get_multi_desc(*bow, alden)),
       Value::list({Value("page 1 for Alden"), Value("page 2 for Alden")})},
      // 16 -> 33 -> 68; the quiet component keeps what it was given.
      {"item_system.item_icon_mod(unit, item, target, None, engine.create_surface((16, 16))).get_width()",
       Value(item_system::item_icon_mod(alden, bow, foe_.get(), nullptr, Surface(16, 16, false)).get_width()),
       Value(68)},
  };
  // The dispatcher is held against the hand-worked value first, then the script against the
  // dispatcher, so a failure shows which of the two went astray.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.engine, c.expected);
    EXPECT_EQ(evaluate(c.text), c.engine);
  }
}

}  // namespace
}  // namespace qv
