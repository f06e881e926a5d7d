/*
 * Cuts a portrait sheet into a face with separate eye and mouth pieces, then animates and draws
 * it. Each frame update() advances talking, blinking, dimming, fading, walking and bopping, and
 * its true result tells the owner that a fade-out has ended. draw() turns that state into a
 * picture: face_key() reduces eyes, winks and mouth to small numbers, compose() blits the pieces
 * they select, and the result is kept until the key changes. Fades, slides and bops are applied on
 * top of the kept face.
 */
#include "events/dialog/event_portrait.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "data/resources/portrait_prefab.h"
#include "engine/graphics/sprites/decoration_random.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr engine::Size kSheetSize{128, 112};
constexpr double kFrameMs = 16.67;

// The region of the sheet; parts outside a small sheet stay transparent.
Surface cut_region(const Surface& sheet, engine::Rect rect) {
  Surface out = engine::create_surface({rect.w, rect.h}, true);
  // With no sheet at all the region still gets its full size, so later blits need no special case.
  if (sheet) engine::blit(out, sheet, {0, 0}, rect);
  return out;
}

int draw_between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(cosmetic_random()); }

double fade_time(double speed_mult) { return EventPortrait::base_transition_speed * std::max(speed_mult, 0.001); }

}  // namespace

int portrait_move_step(double remaining) {
  // Examples: 20 pixels left is 2.5 and rounds to 2, 28 is 3.5 and rounds to 4. The lower bound of
  // 1 keeps a walk moving over its last pixels, and lets the counting loop in move() end.
  return std::clamp(static_cast<int>(std::nearbyint(remaining / 8.0)), 1, 8);
}

EventPortrait::EventPortrait(const PortraitPrefab& portrait, Point position, Options options)
    : nid_(portrait.nid),
      blinking_offset_(portrait.blinking_offset),
      smiling_offset_(portrait.smiling_offset),
      x_(position.x),
      y_(position.y),
      priority_(options.priority),
      entered_(options.entered),
      name_(std::move(options.name)),
      mirror_(options.mirror),
      transition_(options.transition),
      transition_speed_(fade_time(options.speed_mult)),
      transition_update_(engine::get_time()),
      transition_progress_(options.transition ? 0.0 : 1.0),
      slide_(std::move(options.slide)),
      expressions_(std::move(options.expressions)),
      blink_counter_(portrait_blink_open_time(), 50, 50) {
  Surface sheet = record_image(portrait.image, portrait.full_path, "Portrait", portrait.nid);
  if (sheet) {
    // The colour key goes onto a copy, so the picture obtained from the record keeps its own
    // settings.
    sheet = engine::copy_surface(sheet);
    engine::set_colorkey(sheet, engine::Color{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255});
    if (sheet.get_width() < kSheetSize.w || sheet.get_height() < kSheetSize.h)
      QV_WARNING("Portrait \"{}\": the sheet is {}x{}, smaller than 128x112; the parts it lacks are transparent",
                 portrait.nid, sheet.get_width(), sheet.get_height());
  }
  main_portrait_ = cut_region(sheet, {0, 0, 96, 80});
  chibi_ = cut_region(sheet, {96, 16, 32, 32});
  half_eyes_ = cut_region(sheet, {96, 48, 32, 16});
  closed_eyes_ = cut_region(sheet, {96, 64, 32, 16});
  // The winks are the two 16-pixel halves of the closed-eyes region, which is why compose() shifts
  // the right one by 16.
  left_wink_ = cut_region(sheet, {96, 64, 16, 16});
  right_wink_ = cut_region(sheet, {112, 64, 16, 16});
  for (int i = 0; i < 3; ++i) {
    // Closed, half open, open lie right to left on their rows.
    mouths_[i] = cut_region(sheet, {64 - 32 * i, 96, 32, 16});
    smiles_[i] = cut_region(sheet, {64 - 32 * i, 80, 32, 16});
  }
}

Point EventPortrait::position() const {
  // Rounds down rather than toward zero, so -0.5 becomes -1 and a walk across the left or top
  // screen edge keeps an even pace.
  return {static_cast<int>(std::floor(x_)), static_cast<int>(std::floor(y_))};
}

void EventPortrait::bop(int num, int bop_height, int speed) {
  bops_remaining_ = num;
  bop_height_ = bop_height;
  bop_time_ = speed;
  bop_state_ = false;
  last_bop_ = engine::get_time();
}

void EventPortrait::move(Point position, double speed_mult) {
  moving_ = true;
  orig_position_ = this->position();
  next_position_ = position;
  travel_speed_mult_ = std::max(0.001, speed_mult);
  int frames = 0;
  // Replays the walk at normal speed to count its frames. From 16 pixels the steps are 2, 2, 2 and
  // then ten of 1, so 13 frames or 216 ms; a multiplier of 2 halves that to 108. The walk itself
  // ends on distance in update_move(), not on this time.
  for (double left = std::hypot(position.x - x_, position.y - y_); left > 0; ++frames)
    left -= portrait_move_step(left);
  const auto ms = static_cast<std::int64_t>(frames * kFrameMs);
  travel_time_ = static_cast<std::int64_t>(static_cast<double>(ms) / travel_speed_mult_);
}

void EventPortrait::quick_move(Point position) {
  x_ = position.x;
  y_ = position.y;
  moving_ = false;
}

void EventPortrait::end(double speed_mult, std::optional<std::string> slide) {
  transition_ = true;
  remove_ = true;
  // Without a new slide the one given at construction stays, so a face that slid in also slides
  // out.
  if (slide) slide_ = std::move(slide);
  transition_speed_ = fade_time(speed_mult);
  transition_update_ = engine::get_time();
}

// Walks the mouth through closed, half open, open, half open (states 0 to 3), holding each for a
// random number of milliseconds. One draw in ten skips or turns back, which breaks up the rhythm.
// When talking stops, the mouth closes on the next update whatever time was left.
void EventPortrait::update_talk(std::int64_t now) {
  if (!talk_on_) {
    talk_state_ = 0;
    return;
  }
  if (now - last_talk_update_ <= next_talk_update_) return;
  last_talk_update_ = now;
  const auto go = [this](int state, int low, int high) {
    talk_state_ = state;
    next_talk_update_ = draw_between(low, high);
  };
  switch (talk_state_) {
    case 0:
      if (draw_between(1, 10) == 1)
        go(2, 70, 160);
      else
        go(1, 30, 50);
      break;
    case 1:
      if (draw_between(1, 10) == 1)
        go(0, 50, 100);
      else
        go(2, 70, 160);
      break;
    case 2: {
      const int roll = draw_between(1, 10);
      if (roll == 1)
        go(0, 50, 100);
      else if (roll == 2)
        go(1, 30, 50);
      else
        go(3, 30, 50);
      break;
    }
    default: go(0, 50, 100); break;
  }
}

void EventPortrait::update_move() {
  const double dx = next_position_.x - x_, dy = next_position_.y - y_;
  const double d = std::hypot(dx, dy);
  // The exact comparison works because the last step assigns the target itself. Arrival is
  // therefore noticed one update after the face lands.
  if (d == 0) {
    moving_ = false;
    bop_state_ = false;
    return;
  }
  const int step = portrait_move_step(d);
  // Steps of 1 and of 4 to 7 lower the face by a pixel, replacing the height given to bop(). Other
  // steps leave the bop state as it was.
  if (step == 1 || (step >= 4 && step <= 7)) {
    bop_state_ = true;
    bop_height_ = 1;
  }
  // Capped at the distance left, so a large speed multiplier cannot carry the face past its
  // target.
  const double moved = std::min(step * travel_speed_mult_, d);
  if (moved >= d) {
    x_ = next_position_.x;
    y_ = next_position_.y;
  } else {
    x_ += dx / d * moved;
    y_ += dy / d * moved;
  }
}

bool EventPortrait::update() {
  const std::int64_t now = engine::get_time();
  update_talk(now);
  blink_counter_.update(now);
  if (saturation_direction_ != 0) {
    saturation_ += saturation_direction_ * static_cast<double>(engine::get_delta()) / saturation_time;
    // Reaching either end clears the direction, so dimming costs nothing further until saturate()
    // or desaturate() is called again.
    if (saturation_ <= 0 || saturation_ >= 1) {
      saturation_ = std::clamp(saturation_, 0.0, 1.0);
      saturation_direction_ = 0;
    }
  }
  if (transition_) {
    double progress = static_cast<double>(now - transition_update_) / transition_speed_;
    if (remove_) progress = 1 - progress;
    // The bounds must stay strict. A fade-out begins at exactly 1 and a fade-in at exactly 0, so
    // including the ends would finish both in the frame they start.
    if (progress < 0 || progress > 1) {
      transition_ = false;
      transition_progress_ = std::clamp(progress, 0.0, 1.0);
      if (remove_) return true;
    } else {
      transition_progress_ = progress;
    }
  }
  if (moving_) update_move();
  while (bops_remaining_ > 0 && now - last_bop_ > bop_time_) {
    // Advances by one period instead of jumping to now, so a long frame catches up on missed
    // flips. One bop is two flips, down and back: 2 bops at 133 ms take 4 flips, about 532 ms.
    last_bop_ += bop_time_;
    if (bop_state_) --bops_remaining_;
    bop_state_ = !bop_state_;
  }
  return false;
}

EventPortrait::FaceKey EventPortrait::face_key() const {
  const auto has = [this](const char* name) { return expressions_.count(name) > 0; };
  FaceKey key;
  // Expressions outrank blinking, the most closed one first. "OpenEyes" leaves the value at 0,
  // which hides the blink.
  if (has("CloseEyes"))
    key.eyes = 2;
  else if (has("HalfCloseEyes"))
    key.eyes = 1;
  else if (!has("OpenEyes"))
    key.eyes = blink_counter_.count;
  if (has("LeftWink") || has("FarWink"))
    key.wink = 1;
  else if (has("RightWink") || has("NearWink"))
    key.wink = 2;
  // Mouth states 1 and 3 are both half open.
  const int opening = talk_state_ == 2 ? 2 : (talk_state_ == 0 ? 0 : 1);
  // "OpenMouth" holds the mouth open whatever the talk state. Otherwise a smile adds 3 to the
  // opening, so talk state 3 while smiling gives 1 + 3 = 4.
  if (has("OpenMouth"))
    key.mouth = has("Smile") ? 5 : 2;
  else
    key.mouth = (has("Smile") ? 3 : 0) + opening;
  return key;
}

Surface EventPortrait::compose(const FaceKey& key) const {
  Surface image = engine::copy_surface(main_portrait_);
  if (key.eyes == 1) engine::blit(image, half_eyes_, blinking_offset_);
  if (key.eyes == 2) engine::blit(image, closed_eyes_, blinking_offset_);
  if (key.wink == 1) engine::blit(image, left_wink_, blinking_offset_);
  if (key.wink == 2) engine::blit(image, right_wink_, {blinking_offset_.x + 16, blinking_offset_.y});
  engine::blit(image, key.mouth < 3 ? mouths_[key.mouth] : smiles_[key.mouth - 3], smiling_offset_);
  return image;
}

Surface EventPortrait::create_image() const { return compose(face_key()); }

Surface& EventPortrait::draw(Surface& surf) {
  // The face changes only when the eyes, mouth or dimming do.
  FaceKey key = face_key();
  // compose() ignores the saturation; it is in the key so that a change of dimming rebuilds the
  // kept face. Fully desaturated faces are blackened by 0.5.
  key.saturation = saturation_;
  if (!face_ || !(key == face_key_)) {
    face_ = compose(key);
    if (mirror_) face_ = engine::flip_horiz(face_);
    if (saturation_ < 1) face_ = image_mods::make_black_colorkey(face_, 0.5 * (1 - saturation_));
    face_key_ = key;
  }
  Surface image = face_;
  if (transition_) {
    if (slide_)
      image = image_mods::make_translucent(image, 1 - transition_progress_);
    else
      image = image_mods::make_black_colorkey(image, 1 - transition_progress_);
  }
  Point at = position();
  // Runs from 24 pixels at progress 0 to none at 1, with 12 halfway. A fade-out runs progress
  // backwards, so the face leaves toward the side it came from.
  const int offset = slide_length - static_cast<int>(std::floor(slide_length * transition_progress_));
  if (slide_ == "right") at.x += offset;
  if (slide_ == "left") at.x -= offset;
  if (bop_state_) at.y += bop_height_;
  engine::blit(surf, image, at);
  return surf;
}

}  // namespace qv
