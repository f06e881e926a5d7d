// The marks MockCombat shows over the stage: the hit and critical sparks,
// the "no damage", "glancing hit" and "miss" labels (with the struck
// animation's recoil) and the bouncing damage numbers.

#include <cctype>
#include <string>

#include "data/resources/resources.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/mock_combat.h"

namespace qv {

namespace {

// Top-left corners of the sparks and labels, by the acting side.
constexpr Point kHitSparkRight{-110, -30};
constexpr Point kHitSparkLeft{-40, -30};
constexpr Point kCritSpark{-40, -30};
struct LabelPlace {
  const char* nid;
  Point right;  // over the right fighters (the right side acts)
  Point left;
};
constexpr LabelPlace kNoDamage{"NoDamage", {52, 21}, {120, 21}};
constexpr LabelPlace kGlancing{"GlancingHit", {64, 21}, {120, 21}};
constexpr LabelPlace kMiss{"Miss", {72, 21}, {128, 21}};
// Recoils of the struck animation, one offset a drawn image.
const std::vector<int> kNoDamageRecoil{-1, -2, -3, -2, -1};
const std::vector<int> kGlancingRecoil{-1, -3, -5, -3, -1};
// Where damage numbers stand: y, and x over the left and right fighters.
constexpr int kNumberY = 40;
constexpr int kNumberLeftX = 94;
constexpr int kNumberRightX = 146;

std::string capitalized(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Mirrors every frame of the sheet in its own cell, so that the frames
// keep their order.
void mirror_frames(Animation& anim) {
  if (anim.sprite.empty() || anim.frame_x < 1 || anim.frame_y < 1) return;
  const int cell_w = anim.sprite.get_width() / anim.frame_x;
  const int cell_h = anim.sprite.get_height() / anim.frame_y;
  Surface mirrored = engine::create_surface({anim.sprite.get_width(), anim.sprite.get_height()}, true);
  for (int row = 0; row < anim.frame_y; ++row)
    for (int col = 0; col < anim.frame_x; ++col) {
      const engine::Rect cell{col * cell_w, row * cell_h, cell_w, cell_h};
      engine::blit(mirrored, engine::flip_horiz(engine::subsurface(anim.sprite, cell)), {cell.x, cell.y});
    }
  anim.replace_sheet(std::move(mirrored));
}

}  // namespace

void MockCombat::add_screen_animation(const std::string& nid, Point at, bool additive, bool mirrored) {
  const MapAnimationPrefab* prefab = services_.resources().animations.get(nid);
  if (!prefab) return;
  auto anim = std::make_unique<Animation>(*prefab, Vec2(at.x, at.y));
  if (mirrored) mirror_frames(*anim);
  if (additive) anim->set_tint(BlendMode::BLEND_RGB_ADD);
  animations.push_back(std::move(anim));
}

void MockCombat::hit_spark() {
  if (get_damage() <= 0) {
    no_damage();
  } else if (get_glancing_hit()) {
    glancing_hit();
  } else {
    add_screen_animation("HitSpark", acting_right() ? kHitSparkRight : kHitSparkLeft, true);
  }
}

void MockCombat::crit_spark() {
  if (get_damage() <= 0) {
    no_damage();
    return;
  }
  add_screen_animation("CritSpark", kCritSpark, true, !acting_right());
}

void MockCombat::no_damage() {
  const bool right = acting_on_right();
  add_screen_animation(kNoDamage.nid + capitalized(get_color(right ? right_team() : left_team())),
                       right ? kNoDamage.right : kNoDamage.left);
  if (current_battle_anim) current_battle_anim->set_recoil(kNoDamageRecoil);
}

void MockCombat::glancing_hit() {
  const bool right = acting_on_right();
  add_screen_animation(kGlancing.nid + capitalized(get_color(right ? right_team() : left_team())),
                       right ? kGlancing.right : kGlancing.left);
  if (current_battle_anim) current_battle_anim->set_recoil(kGlancingRecoil);
}

void MockCombat::miss_anim() {
  const bool right = acting_right();
  add_screen_animation(kMiss.nid + capitalized(get_color(right ? right_team() : left_team())),
                       right ? kMiss.right : kMiss.left);
}

void MockCombat::generate_damage_numbers() {
  const std::string digits = std::to_string(damage);
  const int length = static_cast<int>(digits.size());
  for (int idx = 0; idx < length; ++idx)
    damage_numbers.push_back(
        std::make_unique<widgets::DamageNumber>(digits[idx] - '0', idx, length, std::any(true), "red"));
}

void MockCombat::draw_anims(Surface& surface) {
  std::erase_if(animations, [](const std::unique_ptr<Animation>& anim) { return anim->update(); });
  for (const auto& anim : animations) anim->draw(surface);
}

void MockCombat::draw_damage_numbers(Surface& surface, const StageOffsets& offsets) {
  for (const auto& number : damage_numbers) {
    number->update();
    const bool* left = std::any_cast<bool>(&number->left());
    const int x = (left && *left) ? kNumberLeftX + offsets.left : kNumberRightX + offsets.right;
    number->draw(surface, {x - offsets.shake.x + pan_offset, kNumberY});
  }
  std::erase_if(damage_numbers, [](const std::unique_ptr<widgets::DamageNumber>& n) { return n->done(); });
}

}  // namespace qv
