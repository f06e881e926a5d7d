// A unit's HP, fields, notes, revival and turn flags changed by events:
// what the unit holds afterwards, what is shown over it and what is logged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/objects/unit_sprite.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// A sprite that keeps the numbers shown over its unit.
class NumberSprite final : public UnitSprite {
 public:
  // The list is held by reference, so it must outlive the sprite. Sprites made by the fixture
  // share one list, and numbers from different units stand in it in the order they were shown.
  explicit NumberSprite(std::vector<int>& shown) : shown_(shown) {}
  void change_state(std::string_view, std::string_view) override {}
  void set_transition(std::string_view) override {}
  void set_image_state(std::string_view) override {}
  void handle_net_position(Point) override {}
  std::string_view state() const override { return "normal"; }
  std::string_view image_state() const override { return "passive"; }
  std::string_view transition_state() const override { return "normal"; }
  Point offset() const override { return {}; }
  void set_offset(Point) override {}
  void reset() override {}
  void load_sprites() override {}
  std::optional<bool> add_animation(std::string_view, bool, bool, double, BlendMode) override { return true; }
  bool remove_animation(std::string_view) override { return false; }
  std::vector<UnitSpriteAnimation> animations() const override { return {}; }
  void begin_flicker(int, std::array<int, 3>, std::string_view) override {}
  void start_flicker(int, int, std::array<int, 3>, std::string_view, bool) override {}
  void start_vibrate(int, int) override {}
  using UnitSprite::add_damage_number;
  // Healing noted as negative, as the one-number call gives it.
  void add_damage_number(int amount, std::string_view colour) override {
    // The sign keeps healing and damage apart in one list of plain numbers: cyan 89 is stored as
    // -89, any other colour as it came.
    shown_.push_back(colour == "small_cyan" ? -amount : amount);
  }
  void set_roam_position(std::optional<std::pair<double, double>>) override {}
  std::optional<std::pair<double, double>> get_roam_position() const override { return std::nullopt; }

 private:
  std::vector<int>& shown_;
};

// Commands run on the Prologue's placed units, and the tests read the unit directly afterwards.
// Numbers meant for the screen are caught by NumberSprite and end up in shown.
class UnitFieldCommandsTest : public test::UnitCommandTest {
 protected:
  void SetUp() override {
    UnitCommandTest::SetUp();
    install_unit_sprite_factory([this](UnitObject&) { return std::make_unique<NumberSprite>(shown); });
  }
  void TearDown() override {
    // The factory captured this fixture, so it is taken out before the fixture goes; a sprite made
    // later would write through a dangling pointer.
    install_unit_sprite_factory(nullptr);
    UnitCommandTest::TearDown();
  }
  std::vector<int> shown;
};

TEST_F(UnitFieldCommandsTest, HitPointsAreClampedButTheNumberShownIsFromTheValueAsked) {
  auto alden = unit("Alden");
  alden->set_hp(10);
  const int max_hp = alden->get_max_hp();
  // The HP stop at the maximum, but the number is old value less asked value, 10 - 99 = -89,
  // whatever the maximum is.
  run("set_current_hp;Alden;99;damage_numbers");
  EXPECT_EQ(alden->get_hp(), max_hp);
  EXPECT_EQ(shown, std::vector<int>{10 - 99}) << "healing shown from 99";
  run("set_current_hp;Alden;4");
  EXPECT_EQ(alden->get_hp(), 4);
  EXPECT_EQ(shown.size(), 1u) << "no numbers unless asked";
  // From 4 down to 1 is a loss of 3, shown as a positive number.
  run("set_current_hp;Alden;1;damage_numbers");
  EXPECT_EQ(shown.back(), 3);
}

TEST_F(UnitFieldCommandsTest, FieldsAreSetOrAddedToByTheIncrementRule) {
  auto alden = unit("Alden");
  // The keys are the expressions as written in the script, so the text value is looked up with its
  // quotes and comes back without them.
  conditions_table->values = {{"5", Value(5)}, {"2", Value(2)}, {"'brave'", Value("brave")}};
  alden->set_field("title", Value("squire"));
  struct Case {
    const char* line;
    const char* key;
    Value expected;
  };
  // The cases build on one another and must keep their order: morale is missing and becomes 5,
  // then 5 + 2 = 7, and without the increment flag 2 replaces the 7.
  const Case cases[] = {
      {"set_unit_field;Alden;morale;5;increment_mode", "morale", Value(5)},  // missing: set
      {"set_unit_field;Alden;morale;2;increment_mode", "morale", Value(7)},
      {"set_unit_field;Alden;morale;2", "morale", Value(2)},
      {"set_unit_field;Alden;title;'brave';increment_mode", "title", Value("brave")},  // text: replaced
  };
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_EQ(alden->_fields.get(c.key), c.expected) << c.line;
  }
  test::LogCapture log;
  run("set_unit_field;Alden;morale;no_such_name");
  EXPECT_TRUE(log.contains("set_unit_field: Could not evaluate {no_such_name}"));
  // A failed expression leaves the field alone, so the 2 of the third case is still there.
  EXPECT_EQ(alden->_fields.get("morale"), Value(2));
}

TEST_F(UnitFieldCommandsTest, NotesKeepTheirPlaceAndAMissingOneIsReported) {
  auto alden = unit("Alden");
  alden->notes = {{"Home", "Brisen"}, {"Oath", "None"}};
  // A known category is rewritten in its place and a new one goes to the end, so Home stays first
  // and Likes follows Oath.
  run("set_unit_note;Alden;Home;The river fort");
  run("set_unit_note;Alden;Likes;Apples");
  using Notes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(alden->notes, (Notes{{"Home", "The river fort"}, {"Oath", "None"}, {"Likes", "Apples"}}));
  run("remove_unit_note;Alden;Oath");
  EXPECT_EQ(alden->notes, (Notes{{"Home", "The river fort"}, {"Likes", "Apples"}}));
  test::LogCapture log;
  // The same line succeeded just before; now the category is gone and the command reports it.
  run("remove_unit_note;Alden;Oath");
  EXPECT_TRUE(log.contains("remove_unit_note: Couldn't find note with category of Oath"));
  run("set_name;Nobody;Ghost");
  EXPECT_TRUE(log.contains("set_name: Couldn't find unit Nobody"));
}

TEST_F(UnitFieldCommandsTest, ResurrectionRevivesAndRefreshesEvenAHealthyUnit) {
  auto alden = unit("Alden");
  alden->set_hp(3);
  // Together with the lowered HP this gives the first resurrection two things to undo, though the
  // unit never died.
  run("has_attacked;Alden");
  ASSERT_TRUE(alden->has_attacked());
  run("resurrect;Alden");
  EXPECT_FALSE(alden->has_attacked());
  EXPECT_EQ(alden->get_hp(), alden->get_max_hp());

  auto brisa = unit("Brisa");
  // The action is applied directly, so Brisa is dead at once, with no dying to wait for.
  action::apply(std::make_shared<Die>(game(), brisa));
  ASSERT_TRUE(brisa->dead);
  run("resurrect_unit;Brisa");
  EXPECT_FALSE(brisa->dead);
  EXPECT_EQ(brisa->get_hp(), brisa->get_max_hp());
  EXPECT_FALSE(brisa->position) << "not put back on the map";

  const int hp = alden->get_hp();
  // The flag was cleared by the resurrection above, so a true one here could come just from this
  // command, which must neither mark an attack nor touch the HP.
  run("has_finished;Alden");
  EXPECT_EQ(alden->get_hp(), hp);
  EXPECT_FALSE(alden->has_attacked());
}

TEST_F(UnitFieldCommandsTest, FatigueAddsUpAndHasTradedMarksTheUnit) {
  auto alden = unit("Alden");
  run("add_fatigue;Alden;3");
  // A negative amount takes fatigue away: 3 - 1 = 2.
  run("add_fatigue;Alden;-1");
  EXPECT_EQ(alden->get_fatigue(), 2);
  run("has_traded;Alden");
  EXPECT_TRUE(alden->has_traded());
  EXPECT_FALSE(alden->has_attacked());
  run("reset;Alden");
  EXPECT_FALSE(alden->has_traded());

  // With fatigue rules of the second kind the unit tires and rests.
  g.game_vars.set("_fatigue", Value(2));
  const int most = alden->get_max_fatigue();
  // Adding the whole maximum is enough from any starting value of zero or more, so the test need
  // not know what fatigue is left from above.
  run("add_fatigue;Alden;" + std::to_string(most));
  EXPECT_TRUE(alden->get_skill(std::string_view("Fatigued")));
  EXPECT_FALSE(alden->get_skill(std::string_view("Rested")));
  // Taking the same amount away swaps the skills: Fatigued goes and Rested comes, and at neither
  // check does the unit have both.
  run("add_fatigue;Alden;-" + std::to_string(most));
  EXPECT_FALSE(alden->get_skill(std::string_view("Fatigued")));
  EXPECT_TRUE(alden->get_skill(std::string_view("Rested")));
}

}  // namespace
}  // namespace qv
