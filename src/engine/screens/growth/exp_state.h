#pragma once
// ExpState ("exp", "bonus_exp"): hands one experience grant to one unit.
// It fills the experience bar (and the mana bar), levels the unit up or
// down by one level's stat changes, shows the level-up logo and the
// level-up screen, teaches the skills of the new level and hands a unit at
// its class's maximum level to promotion. Started with the modes
// "promote", "class_change" or "stat_booster" it shows the stat changes of
// that change instead. The two names differ only in whether a level-up
// raises current HP and mana with their maxima ("bonus_exp" does).
//
// Every lasting change is an action, so the turnwheel takes it back; the
// experience and mana themselves change only when the bar has closed,
// after the level-up actions.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/nid_map.h"
#include "engine/core/simple_state_machine.h"
#include "engine/core/state.h"
#include "engine/game/exp_grants.h"
#include "engine/platform/surface.h"

namespace qv {

class Animation;
class ExpBar;
class GameContext;
class GameState;
class LevelUpScreen;
class ManaBar;
struct Klass;

// The inner steps of one grant, in the order a plain grant passes them.
// "init" and the modes a grant may start with ("promote", "class_change",
// "stat_booster") are steps too; the texts are what tests and logs read.
enum class ExpStep : std::uint8_t {
  init,
  exp_wait,
  exp0,
  exp100,
  exp_minus_100,
  exp_leave,
  level_up,
  level_screen,
  prepare_promote,
  promote,
  class_change,
  stat_booster,
  wait,
};
std::string_view to_text(ExpStep step);
// The step of that text, or nothing.
std::optional<ExpStep> exp_step_from_text(std::string_view text);

class ExpState final : public State {
 public:
  static constexpr int kFillWaitMs = 466;
  static constexpr int kFillEndMs = 500;
  static constexpr int kLevelChangeMs = 333;
  static constexpr int kPromoteHandOffMs = 100;
  static constexpr int kFinalWaitMs = 1000;

  ExpState(std::string name, GameContext& context);
  ~ExpState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void end() override;

  // The skills of the unit's level: its class's of exactly that level, its
  // own record's of its internal level, its class's up to that level.
  static void give_new_class_skills(GameState& game, const std::shared_ptr<UnitObject>& unit);
  static void give_new_personal_skills(GameState& game, const std::shared_ptr<UnitObject>& unit);
  static void give_all_class_skills(GameState& game, const std::shared_ptr<UnitObject>& unit);

  // For reading back.
  std::optional<std::string> inner_state() const;
  const ExpBar* exp_bar() const { return exp_bar_.get(); }
  const ManaBar* mana_bar() const { return mana_bar_.get(); }
  const LevelUpScreen* level_up_screen() const { return level_up_screen_.get(); }
  int amount() const { return grant_.amount; }

 private:
  std::int64_t elapsed() const;
  void restart_clock();
  void fill(std::int64_t elapsed);
  void fill_past_100(std::int64_t elapsed);
  void fill_below_0(std::int64_t elapsed);
  void change_level(int direction);
  void leave_bar();
  void run_logo();
  void run_level_screen();
  void prepare_promote();
  void move_class();
  void close_bars();
  void make_logo();
  void apply_stat_changes(const NidMap<int>& changes);
  void start_sound();
  void stop_sound();
  void run_init();
  void run_exp_wait();
  void run_stat_booster();
  void run_wait();

  GameContext& context_;
  GameState& game_;
  ExpGrant grant_;
  std::optional<std::string> exp_method_;
  int old_exp_ = 0;
  int old_level_ = 1;
  const Klass* klass_ = nullptr;
  int max_level_ = 20;
  bool auto_promote_ = false;
  int old_mana_ = 0;
  int max_mana_ = 0;
  int mana_to_gain_ = 0;
  StepStack<ExpStep> machine_{ExpStep::init};
  std::unique_ptr<ExpBar> exp_bar_;
  std::unique_ptr<ManaBar> mana_bar_;
  std::unique_ptr<Animation> logo_;
  std::unique_ptr<LevelUpScreen> level_up_screen_;
  std::int64_t fill_time_ = 1;
  std::int64_t start_time_ = 0;
  NidMap<int> stat_changes_;
  NidMap<int> new_wexp_;
  std::string source_ = "exp_gain";
  bool level_up_sound_played_ = false;
  Surface veil_;  // "bg_black" made see-through once, behind the logo
};

}  // namespace qv
