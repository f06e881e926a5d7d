#pragma once
// MapCombat: a combat shown on the battle map, one phase at a time. Each
// frame runs one step of a small state machine:
//
//   init -> init_pause (200 ms) -> begin_phase -> proc_animations ->
//   start_anim (200 ms) -> sound (250 ms) -> anim (83 ms) ->
//   hp_bar_wait (the bars' time) -> end_phase_anim (550 ms, 250 with a
//   cast pose) -> end_phase -> begin_phase ... -> exp_wait -> post_combat
//
// Setting up a phase turns the fighters' sprites towards each other (and
// into cast poses), opens the combat windows and moves the camera; "anim"
// shows the phase's records (tints, sounds, shakes, animations, damage
// digits) and commits its actions. Skipping ends every wait on the next
// frame and stays on until the combat is over. The clean-up is the
// instant combat's.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/combat/simple_combat.h"
#include "engine/hud/map_combat_info.h"

namespace qv {

class MapAnimation;

// What a combat window reads of the game: its camera and the teams'
// combat colours.
hud::MapCombatInfo::View map_combat_view(GameState& game);

// The steps of the combat, in the order above; the text is what tests read.
enum class MapCombatStep : std::uint8_t {
  init,
  init_pause,
  begin_phase,
  proc_animations,
  start_anim,
  sound,
  anim,
  hp_bar_wait,
  end_phase_anim,
  end_phase,
  exp_wait,
  post_combat,
};
std::string_view to_text(MapCombatStep step);

class MapCombat final : public SimpleCombat {
 public:
  MapCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, CombatEntries entries,
            std::vector<std::string> script = {}, int total_rounds = 1);
  ~MapCombat() override;

  bool update() override;
  void draw(Surface& surface) override;
  void skip() override;
  const UnitObject* shown_attacker() const override { return attacker.get(); }
  const UnitObject* shown_defender() const override { return defender.get(); }

  std::string step() const { return std::string(to_text(step_)); }
  // The window of that unit, or null.
  hud::MapCombatInfo* window_of(const UnitObject& unit) const;
  std::size_t window_count() const { return health_bars_.size(); }
  int hp_bar_time() const { return hp_bar_time_; }

 protected:
  void apply_actions() override;
  void handle_support_pairs(const UnitPairs& pairs) override;

 private:
  // How a step ends the frame: the frame goes on (the windows), ends at
  // once, or the combat is over.
  enum class FrameEnd : std::uint8_t { carry_on, end_frame, combat_over };

  void set_state(MapCombatStep next) { step_ = next; }
  // One member per step, run once a frame while the combat is in it;
  // `elapsed` is the ms since the step began.
  FrameEnd run_step(std::int64_t elapsed);
  // A plain wait: on to `next` once `waited` or skipping.
  FrameEnd wait_then(bool waited, MapCombatStep next);
  FrameEnd run_init();
  FrameEnd run_proc_animations();
  FrameEnd run_start_anim(std::int64_t elapsed);
  FrameEnd run_sound(std::int64_t elapsed);
  FrameEnd run_anim(std::int64_t elapsed);
  FrameEnd run_end_phase_anim(std::int64_t elapsed);
  FrameEnd run_end_phase(std::int64_t elapsed);
  FrameEnd run_exp_wait();
  FrameEnd run_post_combat();
  // The phase's set-up; false when the frame ends here.
  bool begin_phase();
  void build_health_bars();
  hud::MapCombatInfo& window(const UnitPtr& unit, const std::string& placement, const ItemPtr& item,
                             const UnitPtr& target, const hud::CombatStats& stats);
  void face_each_other();
  void set_cast_pose();
  void set_acting_pose();
  void end_pose();
  void show_records();
  void set_up_proc_animation(std::string_view kind, const PlaybackList& records);
  void set_up_other_proc_icons();
  void add_proc_icon(UnitObject* unit, SkillObject* skill);
  void add_map_animation(const Value& nid, std::optional<Point> at);
  bool show_guard_gauge() const;
  hud::MapCombatInfo::View window_view() const;

  MapCombatStep step_ = MapCombatStep::init;
  std::int64_t last_update_ = 0;
  int hp_bar_time_ = 400;
  bool skip_ = false;
  bool first_phase_ = true;
  bool cast_pose_ = false;
  std::vector<std::unique_ptr<MapAnimation>> animations_;
  // The windows in the order they were opened.
  std::vector<std::pair<UnitPtr, std::unique_ptr<hud::MapCombatInfo>>> health_bars_;
  // Unit nid to the skills whose icon this phase has shown.
  std::map<std::string, std::vector<std::string>, std::less<>> proc_icons_;
};

}  // namespace qv
