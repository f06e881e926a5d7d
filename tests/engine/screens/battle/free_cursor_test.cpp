// The free cursor as start-up wires it on the demo's Prologue: the
// automatic end of the player's phase, SELECT by what stands under the
// cursor, the AUX walk through the available units and INFO on an empty
// tile.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_component.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/screens/battle/free_state.h"
#include "harness/battle_scenario.h"

namespace qv {
namespace {

// A skill that keeps the player from selecting its unit.
struct Unselectable : SkillComponent {
  static ComponentSpec spec() { return {"Unselectable", "unselectable", {}, {}, {}, ""}; }
  bool can_select(UnitObject&) const { return false; }
};

void make_unselectable(UnitObject& unit) {
  static const auto klass = std::make_shared<NativeComponentClass<Unselectable>>();
  auto component = std::static_pointer_cast<SkillComponent>(klass->make(Value()));
  auto skill = std::make_shared<SkillObject>("unselectable", "unselectable", "", std::nullopt, Point{},
                                             Data<SkillComponent>({component}));
  skill->point_components_at(skill.get());
  unit.add_skill(skill);
  game().on_alter_game_state();
}

class FreeCursorTest : public test::BattleScenario {
 protected:
  // The Prologue on its free cursor, begun.
  test::RecordingEvents& on_free_cursor() {
    test::RecordingEvents& recording = prologue({"free"});
    frame();
    sound->played.clear();
    return recording;
  }
  void put_cursor_on(Point pos) { g.cursor->set_pos(pos); }
  Point at(const std::string& nid) { return *g.get_unit(nid)->position; }
  // An empty tile of the map: one no unit stands on.
  Point empty_tile() {
    const Point alden = at("Alden");
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const Point p{alden.x + dx, alden.y + dy};
        if (p.x >= 0 && p.y >= 0 && !g.board->get_unit(p)) return p;
      }
    ADD_FAILURE() << "no empty tile near Alden";
    return alden;
  }
  BoundaryInterface& boundary() { return *g.level_view()->boundary(); }
  void finish_player_units() {
    for (const auto& unit : g.get_all_units())
      if (unit->team == "player") unit->set_finished(true);
  }
};

TEST_F(FreeCursorTest, ThePhaseEndsByItselfOnlyWhenNoCommandableUnitIsLeft) {
  struct Case {
    std::string what;
    std::function<void(GameState&)> arrange;
    bool ends;
  };
  const std::vector<Case> cases{
      {"units left to command", [](GameState&) {}, false},
      {"every player unit finished",
       [](GameState& g) {
         for (const auto& unit : g.get_all_units())
           if (unit->team == "player") unit->set_finished(true);
       },
       true},
      {"the setting off",
       [](GameState& g) {
         settings().set(setting::autoend_turn, 0);
         for (const auto& unit : g.get_all_units())
           if (unit->team == "player") unit->set_finished(true);
       },
       false},
      {"no unit on the map",
       [](GameState& g) {
         for (const auto& unit : g.get_all_units()) unit->position.reset();
       },
       false},
      {"the one unit left cannot be selected",
       [](GameState& g) {
         g.get_unit("Alden")->set_finished(true);
         make_unselectable(*g.get_unit("Brisa"));
       },
       true},
      // Last: the constant stays on for the rest of the test.
      {"initiative: the acting unit finished, with the setting off and a unit left",
       [](GameState& g) {
         settings().set(setting::autoend_turn, 0);
         db().constants.get("initiative")->set_value(true);
         g.initiative = std::make_unique<InitiativeTracker>();
         g.initiative->start({g.get_unit("Alden"), g.get_unit("Brisa")});
         g.initiative->next();
         g.initiative->get_current_unit()->set_finished(true);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings().set(setting::autoend_turn, 1);
    prologue({"free"});
    c.arrange(g);
    frame();
    const Stack ended{"free", "turn_change", "status_endstep", "ai"};
    if (c.ends) EXPECT_EQ(stacks.front(), ended) << "the computer phase state plays first";
    else EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  }
  settings().set(setting::autoend_turn, 1);
}

TEST_F(FreeCursorTest, SelectActsByWhatStandsUnderTheCursor) {
  // Alden: a command; an enemy: its range, twice hidden again; the allied
  // 201: refused; a finished unit: the option menu.
  test::RecordingEvents& recording = on_free_cursor();
  put_cursor_on(at("Alden"));
  frame("SELECT");
  EXPECT_EQ(g.state().current(), "move");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Select 3"}));
  EXPECT_EQ(g.cursor->cur_unit(), g.get_unit("Alden"));
  ASSERT_FALSE(recording.fired.empty());
  EXPECT_EQ(recording.fired.back(), "unit_select");

  on_free_cursor();
  put_cursor_on(at("101"));
  frame("SELECT");
  EXPECT_TRUE(boundary().displaying_units.contains("101"));
  frame("SELECT");
  EXPECT_FALSE(boundary().displaying_units.contains("101"));
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Select 2", "Select 2"}));
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));

  on_free_cursor();
  put_cursor_on(at("201"));
  frame("SELECT");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));

  on_free_cursor();
  g.get_unit("Alden")->set_finished(true);
  put_cursor_on(at("Alden"));
  frame("SELECT");
  EXPECT_EQ(g.state().current(), "option_menu");
  EXPECT_EQ(sound->played.front(), "Select 2");
}

TEST_F(FreeCursorTest, AuxWalksTheAvailableUnitsInListOrderFromTheOneUnderTheCursor) {
  on_free_cursor();
  // A third player unit: the allied 201 joins the player's team.
  g.get_unit("201")->team = "player";
  const auto units = available_units(g);
  ASSERT_EQ(units.size(), 3U);
  // From the middle unit: on to the last, round to the first, back.
  put_cursor_on(*units[1]->position);
  for (std::size_t k = 1; k <= units.size(); ++k) {
    frame("AUX");
    EXPECT_EQ(g.cursor->get_position(), units[(1 + k) % units.size()]->position) << "press " << k;
  }
  // The last press started from the first unit, which the memory keeps.
  const Value* kept = g.memory().find("aux_unit");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, Value::make_object("UnitObject", Value(units[0]->nid)));
  // Wandered off: the walk goes on from the kept unit, so it lands where
  // the last press did.
  put_cursor_on(empty_tile());
  frame("AUX");
  EXPECT_EQ(g.cursor->get_position(), units[1]->position);
  EXPECT_EQ(sound->played, std::vector<std::string>(units.size() + 1, "Select 4"));

  // One unit left: the cursor stays on it. None: nothing, no sound.
  for (std::size_t k = 1; k < units.size(); ++k) units[k]->set_finished(true);
  put_cursor_on(*units[0]->position);
  frame("AUX");
  EXPECT_EQ(g.cursor->get_position(), units[0]->position);
  units[0]->set_finished(true);
  sound->played.clear();
  put_cursor_on(empty_tile());
  const auto before = g.cursor->get_position();
  frame("AUX");
  EXPECT_EQ(g.cursor->get_position(), before);
  EXPECT_TRUE(sound->played.empty());
}

TEST_F(FreeCursorTest, InfoOnAnEmptyTileTogglesEveryEnemysRange) {
  on_free_cursor();
  put_cursor_on(empty_tile());
  frame("INFO");
  EXPECT_TRUE(boundary().all_on_flag);
  frame("INFO");
  EXPECT_FALSE(boundary().all_on_flag);
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Select 3", "Select 3"}));
}

}  // namespace
}  // namespace qv
