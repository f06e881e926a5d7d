#pragma once
// The demo's Prologue on the free cursor, with the steps of commanding a
// unit: select it, point the cursor at a tile (the path drawn as the
// player's cursor draws it), and read what the action log holds.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/component_system/native_component.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/menus/choice_menu.h"
#include "engine/screens/battle/menu_state.h"
#include "harness/battle_scenario.h"

namespace qv::test {

class CommandTest : public BattleScenario {
 public:
  // Open to the case tables' arrangements.
  using BattleScenario::g;

  RecordingEvents& on_free_cursor() {
    RecordingEvents& recording = prologue({"free"});
    frame();
    sound->played.clear();
    return recording;
  }
  // A button, then a frame for the screens it pushed to begin.
  void press(const std::string& button) {
    frame(button);
    frame();
  }
  LevelCursor& cursor() { return *g.level_view()->cursor(); }
  std::shared_ptr<UnitObject> unit(const std::string& nid) { return g.get_unit(nid); }
  Point at(const std::string& nid) { return *unit(nid)->position; }
  // Selects the unit on the free cursor: the move screen opens.
  void command(const std::string& nid) {
    cursor().set_pos(at(nid));
    press("SELECT");
  }
  // Moves the cursor from the commanded unit to `goal` as one step, so
  // the cursor draws its path there.
  void point_at(Point goal) {
    const Point from = *cursor().cur_unit()->position;
    cursor().set_pos(from);
    cursor().move(goal.x - from.x, goal.y - from.y, false, false);
  }
  // Commands the unit to walk to `goal` and lets the walk finish.
  void walk(const std::string& nid, Point goal) {
    command(nid);
    point_at(goal);
    press("SELECT");
    run_while_top("movement");
  }
  void place(const std::string& nid, Point pos) {
    g.leave(*unit(nid));
    g.arrive(*unit(nid), pos);
  }
  // Only `nid` stays on the map, and it carries nothing.
  void alone(const std::string& nid, bool keep_items = false) {
    for (const auto& other : g.get_all_units())
      if (other->nid != nid && other->position) g.leave(*other);
    if (!keep_items) unit(nid)->items.clear();
  }
  // The unit stays where it stands: its action menu opens at once.
  MenuState& menu_of(const std::string& nid) {
    command(nid);
    point_at(at(nid));
    press("SELECT");
    run_while_top("movement");
    EXPECT_EQ(g.state().current(), "menu");
    return static_cast<MenuState&>(*g.state().current_state());
  }
  // Puts the cursor of `menu` on row `index` and presses SELECT.
  void choose_row(menus::Simple& menu, int index) {
    menu.move_to(index);
    press("SELECT");
  }
  // Chooses the action menu's row of that label.
  void choose(MenuState& screen, const std::string& label) {
    const std::vector<std::string> labels = screen.labels();
    const auto found = std::find(labels.begin(), labels.end(), label);
    ASSERT_NE(found, labels.end()) << label;
    choose_row(*screen.menu(), int(found - labels.begin()));
  }
  std::vector<std::string> logged() const {
    std::vector<std::string> names;
    for (const auto& action : g.action_log().actions) names.emplace_back(action->class_name());
    return names;
  }
  std::size_t count_logged(std::string_view name) const {
    std::size_t n = 0;
    for (const auto& action : g.action_log().actions) n += action->class_name() == name;
    return n;
  }
  // Gives the unit a skill made of one component of class C holding
  // `value`; the skill is named `name`, else after the component.
  template <typename C>
  static void give_skill(GameState& game, UnitObject& unit, Value value = {}, std::string name = {}) {
    static const auto klass = std::make_shared<NativeComponentClass<C>>();
    auto component = std::static_pointer_cast<SkillComponent>(klass->make(std::move(value)));
    if (name.empty()) name = C::spec().nid;
    auto skill = std::make_shared<SkillObject>(name, name, "", std::nullopt, Point{},
                                               Data<SkillComponent>({component}));
    skill->point_components_at(skill.get());
    unit.add_skill(skill);
    game.on_alter_game_state();
  }
};

}  // namespace qv::test
