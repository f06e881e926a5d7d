#pragma once
// AnimationCombat: a one-on-one combat shown as a full-screen duel of
// battle animations. The view closes in on the defender's tile, the
// fighters grow in on their platforms with name tags, bars and figures,
// skill activations are announced, and each phase of the solver plays as
// one pose of the acting fighter: the pose's hit command commits the
// phase (actions, sounds, shakes, damage numbers). Bars drain, the fallen
// fade, the experience screen runs over the duel, and the stage slides
// away. Its picture is in animation_combat_screen.cpp.
//
// A phase that starts no pose, or whose pose ends without a hit command,
// is committed when its animations are done, so the duel never stalls.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/combat/base_combat.h"
#include "engine/hud/health_bar.h"
#include "engine/screens/combat/animation_combat_screen.h"
#include "engine/screens/combat/duel_rules.h"
#include "engine/screens/combat/duel_step.h"
#include "engine/screens/combat/mock_combat.h"

namespace qv {

struct EventTrigger;
class SkillObject;

class AnimationCombat final : public BaseCombat,
                              public MockCombat,
                              public std::enable_shared_from_this<AnimationCombat> {
 public:
  // Whether a "combat_death" trigger would start an event.
  using DeathEventCheck = std::function<bool(const EventTrigger&)>;

  AnimationCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, UnitPtr defender, ItemPtr def_item,
                  std::vector<std::string> script = {}, int total_rounds = 1, bool arena = false,
                  DeathEventCheck death_event_waits = {});
  ~AnimationCombat() override;

  // --- CombatController ---
  bool update() override;
  void draw(Surface& surface) override;
  void skip() override;
  void end_skip() override;
  bool animation_combat() const override { return true; }
  // The duel covers the screen that started it (its forecast included):
  // only the map shows through the viewbox.
  bool shows_screen_below() const override { return false; }
  std::optional<engine::Rect> viewbox() const override;

  // --- what the battle animations ask (the rest is the stage's) ---
  void start_hit(bool sound = true, bool miss = false) override;
  void spell_hit() override;
  void shake() override;
  void pan_back() override;
  void focus_exp() override;
  int get_damage() const override;
  bool get_glancing_hit() const override { return playback.contains("mark_glancing_hit"); }
  std::string left_team() const override;
  std::string right_team() const override;
  std::string get_color(const std::string& team) const override;
  void set_up_combat_animation() override;

  // --- read by the screen and by tests ---
  DuelStep current_step() const { return step_; }
  std::string step() const { return std::string(to_text(step_)); }
  const UnitPtr& left_unit() const { return left; }
  const UnitPtr& right_unit() const { return right; }
  const ItemPtr& left_weapon() const { return left_item; }
  const ItemPtr& right_weapon() const { return right_item; }
  bool attacker_is_right() const { return right == attacker; }
  int fighter_distance() const { return distance; }
  // The window on the map `time_ms` into the zoom.
  duel::ViewBox build_viewbox(double time_ms) const;
  bool delaying_death() const { return delay_death_; }
  bool skipping() const { return skip_; }
  hud::CombatHealthBar& left_bar() { return *left_hp_bar; }
  hud::CombatHealthBar& right_bar() { return *right_hp_bar; }
  // The waits of the duel while skipping (exits) and otherwise.
  std::int64_t exit_time() const { return skip_ ? 41 : 166; }

 protected:
  void apply_actions() override;
  void handle_state_stack() override { SimpleCombat::handle_state_stack(); }
  void handle_support_pairs(const UnitPairs& pairs) override;

 private:
  friend class AnimationCombatScreen;

  // How a step ends the frame: the frame goes on (bars, animations), ends
  // at once, or the duel is over.
  enum class FrameEnd : std::uint8_t { carry_on, end_frame, combat_over };
  // What the steps read of the frame.
  struct StepClock {
    std::int64_t elapsed = 0;  // ms since the step began
    bool ui_hidden = false;
  };

  void set_state(DuelStep next);
  FrameEnd go_to(DuelStep next);
  // One member per step, run once a frame while the duel is in it.
  FrameEnd run_step(const StepClock& clock);
  FrameEnd run_init();
  FrameEnd run_red_cursor(const StepClock& clock);
  FrameEnd run_fade_in(const StepClock& clock);
  FrameEnd run_entrance(const StepClock& clock);
  FrameEnd run_arena_init(const StepClock& clock);
  FrameEnd run_arena_fade_in(const StepClock& clock);
  FrameEnd run_init_pause(const StepClock& clock);
  FrameEnd run_battle_music();
  FrameEnd run_transform();
  FrameEnd run_pre_proc();
  FrameEnd run_combat_effect(const StepClock& clock);
  // "attack_proc" (attack_side) or "defense_proc".
  FrameEnd run_proc(bool attack_side);
  FrameEnd run_anim();
  FrameEnd run_combat_hit();
  FrameEnd run_hp_change(const StepClock& clock);
  FrameEnd run_end_phase();
  FrameEnd run_delayed_death();
  FrameEnd run_anim_delayed_death();
  FrameEnd run_end_combat();
  FrameEnd run_exp_pause(const StepClock& clock);
  FrameEnd run_revert_transform();
  FrameEnd run_fade_out_wait(const StepClock& clock);
  FrameEnd run_name_tags_out(const StepClock& clock);
  FrameEnd run_all_out(const StepClock& clock);
  FrameEnd run_fade_out(const StepClock& clock);
  FrameEnd run_arena_out(const StepClock& clock);
  FrameEnd close_duel();
  // The phase's next skill announcement, the attacker's first when
  // `attack_first`; with none left, the phase's pose.
  void set_up_next_proc(bool attack_first);
  // The phase's set-up; false when the frame ends at once.
  bool begin_phase();
  void end_phase();
  void pair_battle_animations(int entrance_frames);
  // The animation of a slot, or null.
  BattleAnimation* anim_of(duel::Slot slot) const;
  struct Actors {
    UnitPtr unit;
    ItemPtr item;
    UnitPtr target;
    ItemPtr target_item;
    BattleAnimation* anim = nullptr;
    duel::Slot slot = duel::Slot::right_main;
  };
  Actors get_actors() const;
  bool special_boss_crit(const UnitObject* target, bool after_attack) const;
  // Commits the phase: its actions, then the solver moves on.
  void commit_phase();
  void handle_playback(bool sound);
  void handle_damage_numbers(const PlaybackBrush& record);
  void set_stats(const PlaybackList& records);
  void start_battle_music();
  void finish_music();
  // Skill announcements.
  bool add_proc_icon(UnitObject* unit, SkillObject* skill);
  void mark_proc(const PlaybackBrush& record);
  void set_up_proc_animation(std::string_view kind);
  bool set_up_pre_proc_animation(std::string_view kind);
  bool next_pre_proc();
  void clean_up_deaths();
  bool combat_death_should_trigger() const;
  void start_dying();
  void revert_transforms();
  // Clean-up stage 2's end: the animations drop their units, so the cache
  // may hand them to other units.
  void release_animations();
  bool all_done() const;
  bool mains_done() const;
  bool ui_hidden() const;
  void focus_on(const UnitPtr& unit);
  Point screen_position(const UnitPtr& unit) const;

  UnitPtr left;
  UnitPtr right;
  ItemPtr left_item;
  ItemPtr right_item;
  UnitPtr left_partner;
  UnitPtr right_partner;
  int distance = 1;
  Point view_pos;
  DuelStep step_ = DuelStep::init;
  bool arena_ = false;
  double bg_black_progress = 1;
  std::unique_ptr<hud::CombatHealthBar> left_hp_bar;
  std::unique_ptr<hud::CombatHealthBar> right_hp_bar;
  bool skip_ = false;
  std::optional<duel::ViewBox> viewbox_;
  int llast_gauge = 0;
  int rlast_gauge = 0;
  bool delay_death_ = false;
  bool committed_ = false;  // the current phase's actions were applied
  bool resumed_ = false;    // the acting animation was let go on after the hit
  bool pre_proc_shown_ = false;
  std::vector<std::string> shown_show_icon_skills_;
  // Frames the interface has been sliding out for "_hide_ui", and from where.
  int hide_frames_ = 0;
  double hide_start_ = 1;
  DeathEventCheck death_event_waits_;
  AnimationCombatScreen screen_;
  // Unit nid to the skills whose icon this duel has announced since the
  // memory was last cleared (after the opening's icons, and at each pose).
  std::map<std::string, std::vector<std::string>, std::less<>> proc_memory_;
};

}  // namespace qv
