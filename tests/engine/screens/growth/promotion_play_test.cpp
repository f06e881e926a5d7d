// Edric's promotion played through on the demo's Chapter 1: the Trainee at
// his maximum level, tagged to promote on his own, attacks the level-4
// Knight 301 from the action menu. Past 100 experience the experience
// screen hands him to the promotion choice, the scene and the level-up
// panel run, and the turnwheel takes the whole promotion back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/growth/promotion_state.h"
#include "harness/command_fixture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

class PromotionPlayTest : public test::CommandTest {
 protected:
  // Chapter 1 in the player's phase on the free cursor, Edric beside 301.
  void SetUp() override {
    CommandTest::SetUp();
    g.clear();
    g.build_new();
    g.start_level("1");
    g.events = std::make_unique<test::RecordingEvents>();
    g.phase->current = 0;
    g.load_states({"free"});
    frame();
    place("Edric", {17, 5});
    g.current_mode->rng_mode = "Classic";
    static_random::set_combat_random_state(42);
  }
  // The records written from `from` on, of that kind.
  std::vector<Value> records(std::string_view kind, std::size_t from) const {
    std::vector<Value> out;
    const auto& actions = g.action_log().actions;
    for (std::size_t i = from; i < actions.size(); ++i)
      if (const auto* update = dynamic_cast<const UpdateRecords*>(actions[i].get()))
        if (update->record_type == kind) out.push_back(update->data);
    return out;
  }
  // Frames until `top` is the top screen (at most `limit`).
  bool run_until_top(const std::string& top, int limit = 2000) {
    for (int i = 0; i < limit && g.state().current() != top; ++i) frame();
    return g.state().current() == top;
  }
};

TEST_F(PromotionPlayTest, EdricPromotesAfterAFightAndTheTurnwheelTakesItBack) {
  auto edric = unit("Edric");
  auto knight = unit("301");
  ASSERT_EQ(edric->klass, "Trainee");
  ASSERT_EQ(edric->level, 10);
  ASSERT_EQ(knight->level, 4);
  EXPECT_EQ(edric->get_internal_level(), 0);
  const int knight_hp = knight->get_hp();
  action::apply(std::make_shared<SetExp>(edric, 95));
  const std::size_t before = g.action_log().actions.size();

  choose(menu_of("Edric"), "Attack");
  ASSERT_EQ(g.state().current(), "weapon_choice");
  press("SELECT");
  ASSERT_EQ(g.state().current(), "combat_targeting");
  press("SELECT");

  ASSERT_TRUE(run_until_top("promotion_choice"));
  EXPECT_GT(knight->get_hp(), 0);
  EXPECT_EQ(edric->exp, 6) << "95 and 11 make 106; past 100 is kept";
  EXPECT_EQ(edric->level, 10);
  EXPECT_EQ(records("exp_gain", before), (std::vector<Value>{Value::tuple({Value("Edric"), Value(11), Value("Trainee")})}));
  auto* choice = dynamic_cast<PromotionChoiceState*>(g.state().current_state());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->class_options(), (std::vector<NID>{"Fighter", "Mercenary"}));
  frame();
  press("SELECT");
  press("SELECT");  // "Change"

  stacks.clear();
  for (int i = 0; i < 3000 && g.state().state_names() != Stack{"free"}; ++i) frame();
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  // The scene ran, and handed the change to the experience screen once.
  const auto scene_then_exp = [](const Stack& stack) {
    return stack.size() >= 2 && stack[stack.size() - 2] == "promotion" && stack.back() == "exp";
  };
  EXPECT_EQ(std::count_if(stacks.begin(), stacks.end(), scene_then_exp), 1);
  EXPECT_EQ(std::count(stacks.begin(), stacks.end(), Stack{"free", "wait"}), 1);
  EXPECT_EQ(edric->klass, "Fighter");
  EXPECT_EQ(edric->level, 1);
  EXPECT_EQ(edric->exp, 0);
  EXPECT_EQ(records("level_gain", before),
            (std::vector<Value>{Value::tuple({Value("Edric"), Value(1), Value("Fighter")})}));
  EXPECT_TRUE(edric->finished());

  // Back one step: Edric's whole turn, the promotion with it.
  g.action_log().set_up();
  for (int i = 0; i < 10 && edric->klass != "Trainee"; ++i) ASSERT_TRUE(g.action_log().backward());
  EXPECT_EQ(edric->klass, "Trainee");
  EXPECT_EQ(edric->level, 10);
  EXPECT_EQ(edric->exp, 95);
  EXPECT_EQ(edric->position, (Point{17, 5}));
  EXPECT_FALSE(edric->finished());
  EXPECT_EQ(knight->get_hp(), knight_hp);
}

}  // namespace
}  // namespace qv
