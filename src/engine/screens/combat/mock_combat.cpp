/*
 * Plays a preview fight that loops phase after phase, and draws the stage around it in layers.
 * Each update runs one step of a small state machine, timed from last_update, then moves the
 * animations and shakes on. The owner operations answer an animation's commands: a strike sets the
 * hp_change state and restarts the clock, and the state machine later resumes the paused
 * animation. Drawing also changes state, since the pan and the interface darkening advance by
 * drawn frames and not by updates.
 */
#include "engine/screens/combat/mock_combat.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/resources/resources.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/platform/blend.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_platform.h"
#include "utilities/general_random.h"

namespace qv {

namespace {
constexpr engine::Size kScreen{240, 160};
constexpr int kDarkestStep = 4;
constexpr int kStepShade = 24;
// The preview's waits (ms) and its made-up damage.
constexpr std::int64_t kOpeningMs = 400;
constexpr std::int64_t kHitPauseMs = 450;
constexpr int kLeastDamage = 4;
constexpr int kMostDamage = 25;
// Partners stand this far outside their main fighter.
constexpr int kPartnerGap = 20;

int preview_damage() { return static_cast<int>(general_random::randint(kLeastDamage, kMostDamage)); }
}  // namespace

std::string_view to_text(PreviewStep step) {
  // The texts are indexed by the enumerator's value, so they must stay in the enum's order; the
  // assertion below relies on done being the last enumerator.
  static constexpr std::array<std::string_view, 7> kPreviewStepTexts = {
      "init", "begin_phase", "anim", "hp_change", "end_phase", "end_combat", "done"};
  static_assert(kPreviewStepTexts.size() == static_cast<std::size_t>(PreviewStep::done) + 1, "one text per step");
  return kPreviewStepTexts[static_cast<std::size_t>(step)];
}

MockCombat::MockCombat(const Services& services) : services_(services) {}

MockCombat::MockCombat(const Services& services, std::shared_ptr<BattleAnimation> left,
                       std::shared_ptr<BattleAnimation> right, int at_range_, std::string pose_,
                       std::shared_ptr<BattleAnimation> left_partner, std::shared_ptr<BattleAnimation> right_partner)
    : left_battle_anim(std::move(left)),
      right_battle_anim(std::move(right)),
      lp_battle_anim(std::move(left_partner)),
      rp_battle_anim(std::move(right_partner)),
      pose(std::move(pose_)),
      at_range(at_range_),
      services_(services) {
  current_battle_anim = right_battle_anim.get();
  // The opening pause is measured from construction.
  last_update = engine::get_time();
  left_platform = load_platform(services_.resources(), "Floor", at_range != 0);
  if (!left_platform.empty()) right_platform = engine::flip_horiz(left_platform);
  setup_dark();
  setup_ui();
  // Must follow setup_ui, which resets these three fractions to 0.
  bar_offset = name_offset = platform_offset = 1;
  // Set before setup_pan, which rests the camera on the side this names.
  focus_right = true;
  setup_pan();
  setup_shake();
  create_background();
}

// Defined here because the header only forward-declares PanoramaBackground, and unique_ptr needs
// the complete type to delete it.
MockCombat::~MockCombat() = default;

void MockCombat::setup_dark() {
  darken_background = 0;
  target_dark = 0;
  darken_ui_background = 0;
  foreground = Foreground();
  combat_surf = engine::create_surface(kScreen, true);
}

void MockCombat::setup_ui() {
  bar_offset = name_offset = platform_offset = 0;
  damage_numbers.clear();
  proc_icons.clear();
  animations.clear();
  left_stats.reset();
  right_stats.reset();
}

// The qualified name reaches the free function, which this member would otherwise hide.
void MockCombat::create_background() { bg = qv::create_background("promotion_background", false); }

void MockCombat::color_ui(Surface& surface) {
  if (darken_ui_background == 0) return;
  // Darkening counts 1, 2, 3, 4 for greys 231, 207, 183, 159; the increment below then gives 5,
  // which this cuts back to 4, so the interface stays at 159. Lightening counts -3, -2, -1 for
  // 183, 207, 231 and stops at 0.
  darken_ui_background = std::min(darken_ui_background, kDarkestStep);
  const int shade = 255 - kStepShade * std::abs(darken_ui_background);
  engine::fill(surface, {static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(shade),
                         static_cast<std::uint8_t>(shade), 255},
               std::nullopt, engine::BLEND_RGB_MULT);
  ++darken_ui_background;
}

std::string MockCombat::get_color(const std::string& team) const { return team == "player" ? "blue" : "red"; }

bool MockCombat::acting_right() const {
  // The null test matters: with no acting animation and no right one, the two null pointers would
  // compare equal.
  return current_battle_anim && current_battle_anim == right_battle_anim.get();
}

bool MockCombat::acting_on_right() const {
  return acting_right() || (current_battle_anim && current_battle_anim == rp_battle_anim.get());
}

// --- the preview ---

bool MockCombat::update() {
  const PreviewStep before = state;
  const std::int64_t now = engine::get_time();
  run_preview_step(now - last_update);
  // Catches only changes made by the step itself. A strike raised during update_anims comes after
  // this comparison, so start_hit and spell_hit stamp last_update themselves.
  if (state != before) last_update = now;
  update_anims();
  return state == PreviewStep::done;
}

void MockCombat::run_preview_step(std::int64_t elapsed) {
  switch (state) {
    case PreviewStep::init: run_preview_opening(elapsed); break;
    case PreviewStep::begin_phase: begin_preview_phase(); break;
    case PreviewStep::anim:
      if (preview_anims_done()) state = PreviewStep::end_phase;
      break;
    case PreviewStep::hp_change: run_preview_strike_pause(elapsed); break;
    case PreviewStep::end_phase: state = PreviewStep::begin_phase; break;
    case PreviewStep::end_combat: end_preview(); break;
    case PreviewStep::done: break;
  }
}

// The opening pause gives way to the first phase in the same update.
void MockCombat::run_preview_opening(std::int64_t elapsed) {
  if (elapsed <= kOpeningMs) return;
  state = PreviewStep::begin_phase;
  // Moves the state straight on to anim, so begin_phase is not seen between updates here.
  begin_preview_phase();
}

void MockCombat::begin_preview_phase() {
  // Rolled once a phase, before the animation starts, so its strikes all read the same figure
  // unless a miss zeroes it.
  damage = preview_damage();
  set_up_combat_animation();
}

void MockCombat::run_preview_strike_pause(std::int64_t elapsed) {
  // Both conditions must hold: the animation is ready to go on and more than 450 ms have passed
  // since the strike.
  if (!current_battle_anim || !current_battle_anim->can_proceed() || elapsed <= kHitPauseMs) return;
  current_battle_anim->resume();
  state = PreviewStep::anim;
}

void MockCombat::end_preview() {
  if (!preview_anims_done()) return;
  focus_exp();
  move_camera();
  state = PreviewStep::done;
}

bool MockCombat::preview_anims_done() const {
  // An absent animation counts as done, and partners are not waited for.
  return (!left_battle_anim || left_battle_anim->done()) && (!right_battle_anim || right_battle_anim->done());
}

void MockCombat::set_up_combat_animation() {
  state = PreviewStep::anim;
  current_battle_anim = right_battle_anim.get();
  if (current_battle_anim) current_battle_anim->start_anim(pose);
  focus_right = true;
  move_camera();
}

void MockCombat::update_anims() {
  for (const auto* anim : {&left_battle_anim, &right_battle_anim, &lp_battle_anim, &rp_battle_anim})
    if (*anim) (*anim)->update();
  update_shakes();
}

Surface& MockCombat::draw(Surface& surface) {
  if (bg) bg->draw(surface);
  // Comes before the fighters because it steps the pan, and the draws below read the new
  // pan_offset.
  const StageOffsets offsets = draw_ui(surface);
  const Point shake{-offsets.shake.x, offsets.shake.y};
  const auto main = [&](const std::shared_ptr<BattleAnimation>& anim, int range_offset) {
    if (anim) anim->draw(surface, shake, range_offset, pan_offset);
  };
  if (left_battle_anim) left_battle_anim->draw_under(surface, shake, offsets.left, pan_offset);
  if (right_battle_anim) right_battle_anim->draw_under(surface, shake, offsets.right, pan_offset);
  // Partners are drawn before their main fighter so that it covers them; with both range offsets 0
  // they stand at -20 and 20.
  main(lp_battle_anim, offsets.left - kPartnerGap);
  main(left_battle_anim, offsets.left);
  main(rp_battle_anim, offsets.right + kPartnerGap);
  main(right_battle_anim, offsets.right);
  if (right_battle_anim) right_battle_anim->draw_over(surface, shake, offsets.right, pan_offset);
  if (left_battle_anim) left_battle_anim->draw_over(surface, shake, offsets.left, pan_offset);
  draw_anims(surface);
  draw_damage_numbers(surface, offsets);
  foreground.draw(surface);
  return surface;
}

// --- the owner operations ---

void MockCombat::shake() { _shake(get_damage() > 0 ? 1 : 2); }

void MockCombat::start_hit(bool /*sound*/, bool miss) {
  last_update = engine::get_time();
  // A miss leaves the state alone, so there is no strike pause, and the zeroed damage lasts until
  // the next phase rolls a new one.
  if (miss) {
    damage = 0;
    miss_anim();
    return;
  }
  state = PreviewStep::hp_change;
  generate_damage_numbers();
}

void MockCombat::spell_hit() {
  last_update = engine::get_time();
  state = PreviewStep::hp_change;
  generate_damage_numbers();
  if (get_damage() <= 0) no_damage();
}

void MockCombat::hit_modifiers() {
  if (get_damage() > 0 && get_glancing_hit()) glancing_hit();
}

}  // namespace qv
