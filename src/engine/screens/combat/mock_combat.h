#pragma once
// MockCombat: the stage on which full-screen battle animations play. It
// owns what surrounds the animations: the background ("promotion_background",
// else "default_background"), the two platforms, the camera pan, the screen
// and platform shakes, the black layer and the interface darkening, the
// flash layer, the sparks and labels and the damage numbers, and it answers
// what the animations' commands ask of their owner.
//
// Built with two animations it is a preview: the right animation attacks
// the left one again and again with made-up damage (the animations must be
// paired with the stage first). The promotion scene default-constructs it
// and uses only the background, the darkening and the flash layer; the
// animated duel derives from it and replaces what needs a real combat.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/combat/battle_animation.h"
#include "engine/game/exp_grants.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/graphics/sprites/foreground.h"
#include "engine/graphics/widgets/damage_number.h"
#include "engine/graphics/widgets/skill_icon.h"
#include "engine/platform/surface.h"
#include "engine/screens/combat/combat_stats.h"
#include "utilities/types.h"

namespace qv {

class PanoramaBackground;

// The preview's steps: the opening pause, a phase starting, its pose
// playing, the pause after a strike, the phase ending, and the close-up
// once the fight is over. The texts are what tests read.
enum class PreviewStep : std::uint8_t { init, begin_phase, anim, hp_change, end_phase, end_combat, done };
std::string_view to_text(PreviewStep step);

class MockCombat : public ExpHost, public AnimationOwner {
 public:
  // Nothing set up: the caller runs the set-ups it needs.
  explicit MockCombat(const Services& services);
  // The preview of `pose` (the right animation acting) at `at_range`: the
  // platforms of "Floor", the stage set up and slid in, the background.
  MockCombat(const Services& services, std::shared_ptr<BattleAnimation> left, std::shared_ptr<BattleAnimation> right,
             int at_range = 0, std::string pose = "Attack", std::shared_ptr<BattleAnimation> left_partner = nullptr,
             std::shared_ptr<BattleAnimation> right_partner = nullptr);
  ~MockCombat() override;

  // Both opacities 0, the interface counter 0, a new flash layer and a
  // new transparent interface surface of the screen's size.
  void setup_dark();
  void create_background();
  // The slide-in fractions 0, no numbers, icons or screen animations, no
  // figures.
  void setup_ui();

  // The black layer's target opacity rises (falls) by one half, and stays
  // within 0..1 however many times it is asked.
  void darken() override;
  void lighten() override;
  // The target becomes 1 - fraction, the fraction held to 0..1.
  void set_brightness(double fraction) override;
  // The interface counter: 1 turns the interface dark over four frames,
  // -3 back to light over three.
  void darken_ui() override { darken_ui_background = 1; }
  void lighten_ui() override { darken_ui_background = -3; }
  // Once a drawn frame: multiplies the surface's colours by the grey the
  // counter gives (255 - 24 x |counter|, the counter held to at most 4),
  // then moves the counter on by one; nothing while it is 0.
  void color_ui(Surface& surface);

  // --- the stage that battle animations drive (mock_combat_stage.cpp) ---

  // The pan of the range (`at_range`): its bound and step, resting on the
  // side `focus_right` names.
  void setup_pan();
  // Sets the pan's direction towards the side `focus_right` names.
  void move_camera();
  void pan_away() override;
  void pan_back() override;
  // Once a drawn frame: the pan moves one step, stopping at a bound.
  void step_pan();

  // Both shakes idle at (0, 0).
  void setup_shake();
  // Screen shake of a kind, 1 light .. 4 heavy (other kinds restart the
  // current one).
  void _shake(int kind) override;
  void platform_shake() override;
  // Once an update: both shakes move one entry on.
  void update_shakes();
  Point total_shake() const;

  void screen_flash(int num_frames, std::array<int, 3> colour, int fade_out = 0) override;

  // Once a drawn frame: the black layer at the current darkness, which then
  // moves an eighth towards its target.
  void draw_dark(Surface& surface);

  // --- the preview and the owner operations (mock_combat.cpp) ---

  // Ignores input.
  void take_input() {}
  // The preview's step, then `update_anims`; true once in "done".
  bool update();
  // The stage with the animations, sparks, numbers and flash.
  Surface& draw(Surface& surface);
  // Every present animation updates; both shakes move on.
  void update_anims();
  // The right animation acts: it starts `pose` and the camera turns to it.
  virtual void set_up_combat_animation();
  virtual int get_damage() const { return damage; }
  // Whether the current strike glanced; never in the preview.
  virtual bool get_glancing_hit() const { return false; }
  virtual std::string left_team() const { return "enemy"; }
  virtual std::string right_team() const { return "player"; }
  // The combat colour of a team: "blue" for the player, else "red".
  virtual std::string get_color(const std::string& team) const;
  // The camera is meant to show the right side (it does not move yet).
  virtual void focus_exp() { focus_right = true; }

  void shake() override;
  void start_hit(bool sound = true, bool miss = false) override;
  void spell_hit() override;
  void hit_modifiers() override;
  void hit_spark() override;
  void crit_spark() override;

  // --- the marks over the stage (mock_combat_marks.cpp) ---

  // The labels over the side of the acting animation; "no damage" and
  // "glancing hit" make it recoil.
  void no_damage();
  void glancing_hit();
  void miss_anim();
  // One large red digit an entry of the preview's damage, on the left.
  void generate_damage_numbers();
  // Adds the named animation at `at` (nothing for an unknown one).
  void add_screen_animation(const std::string& nid, Point at, bool additive = false, bool mirrored = false);

  struct StageOffsets {
    int left = 0;   // range offset of the left fighters
    int right = 0;  // range offset of the right fighters
    Point shake;    // the total shake
  };
  // The black layer, the pan step and the platforms.
  StageOffsets draw_ui(Surface& surface);
  // The screen animations update, the finished ones go, the rest draw.
  void draw_anims(Surface& surface);
  void draw_damage_numbers(Surface& surface, const StageOffsets& offsets);

  struct RangeOffsets {
    int left = 0;
    int right = 0;
  };
  // Where the fighters stand sideways: 0 and 0 when adjacent.
  RangeOffsets range_offsets() const;
  // The x of the left and the right platform of that width.
  std::pair<int, int> platform_xs(int platform_width) const;

  // Whether the acting animation is the right main one.
  bool acting_right() const;
  // Whether it is the right main or the right partner.
  bool acting_on_right() const;

  std::shared_ptr<BattleAnimation> left_battle_anim;
  std::shared_ptr<BattleAnimation> right_battle_anim;
  std::shared_ptr<BattleAnimation> lp_battle_anim;
  std::shared_ptr<BattleAnimation> rp_battle_anim;
  BattleAnimation* current_battle_anim = nullptr;  // one of the four, or none
  std::string pose = "Attack";
  PreviewStep state = PreviewStep::init;
  std::int64_t last_update = 0;

  Surface left_platform;
  Surface right_platform;
  // Drawn by a deriving screen behind the stage; hides the platforms
  // unless the constant "battle_platforms" is on.
  std::unique_ptr<PanoramaBackground> battle_background;

  double bar_offset = 0;
  double name_offset = 0;
  double platform_offset = 0;
  std::vector<std::unique_ptr<widgets::DamageNumber>> damage_numbers;
  std::vector<std::unique_ptr<widgets::SkillIcon>> proc_icons;
  std::vector<std::unique_ptr<Animation>> animations;
  std::optional<CombatStats> left_stats;
  std::optional<CombatStats> right_stats;
  std::optional<std::string> battle_music;
  int damage = 0;

  int at_range = 0;
  bool focus_right = true;
  int pan_dir = 0;
  int pan_max = 0;
  int pan_move = 0;
  int pan_offset = 0;
  std::vector<Point> shake_set{{0, 0}};
  Point shake_offset;
  int current_shake = 0;
  std::vector<Point> platform_shake_set{{0, 0}};
  Point platform_shake_offset;
  int platform_current_shake = 0;

  double darken_background = 0;
  double target_dark = 0;
  int darken_ui_background = 0;
  Foreground foreground;
  Surface combat_surf;
  std::unique_ptr<PanoramaBackground> bg;
  // The images, animations and constants the stage draws with.
  const Services& services_;

 private:
  // One preview step, `elapsed` ms after the last change of step.
  void run_preview_step(std::int64_t elapsed);
  void run_preview_opening(std::int64_t elapsed);
  void begin_preview_phase();
  void run_preview_strike_pause(std::int64_t elapsed);
  void end_preview();
  bool preview_anims_done() const;
};

}  // namespace qv
