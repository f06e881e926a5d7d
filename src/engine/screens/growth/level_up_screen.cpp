/*
 * Plays the level-up panel as a small state machine driven by engine time. update moves through
 * the steps, while draw paints the frame and also advances the animations and the growing
 * underline, so both are needed each frame. The index current_spark_ ties the two together:
 * next_spark moves it to the next changed stat, and the drawing code uses it to decide which stats
 * already show their new value and an underline. Arrows live in panel coordinates and move with
 * the panel; sparks and numbers live in screen coordinates.
 */
#include "engine/screens/growth/level_up_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/stat_prefab.h"
#include "data/resources/portrait_prefab.h"
#include "data/resources/resources.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/info_menu_portrait.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

// Signed channel offsets at the two ends of the pulse: a positive part brightens the channel and a
// negative part darkens it.
constexpr std::array<int, 3> kPulseFrom{88, 16, -40};
constexpr std::array<int, 3> kPulseTo{-80, -32, 40};
constexpr engine::Point kLevelSparkAt{87, 27};
constexpr int kScreenH = 160;

// Gives null when the resources hold no animation of that nid. The callers test for this, so a
// project may leave these animations out.
std::unique_ptr<Animation> project_animation(const Resources& resources, std::string_view nid, engine::Point at, AnimationOptions options = {}) {
  const MapAnimationPrefab* prefab = resources.animations.get(std::string(nid));
  if (!prefab) return nullptr;
  return std::make_unique<Animation>(*prefab, Vec2(at.x, at.y), options);
}

void write(std::string_view font, std::string_view text, Surface& surface, engine::Point at, std::string_view colour,
           bool right = false) {
  const BmpFont* shown = fonts().resolve(font);
  if (!shown) return;
  if (right) shown->blit_right(text, surface, at, colour);
  else shown->blit(text, surface, at, colour);
}

// Advances each animation, drops the finished ones and draws the rest.
void run_animations(std::vector<std::unique_ptr<Animation>>& animations, Surface& surface,
                    std::optional<ColorOffset> blend = std::nullopt) {
  // The update is part of drawing, so an animation advances once per drawn frame and not once per
  // update of the screen.
  std::erase_if(animations, [](const std::unique_ptr<Animation>& anim) { return anim->update(); });
  for (const auto& anim : animations) anim->draw(surface, std::nullopt, blend);
}

}  // namespace

LevelUpScreen::LevelUpScreen(GameState& game, std::shared_ptr<UnitObject> unit, NidMap<int> stat_changes,
                             std::string source, int old_level, int new_level)
    : game_(game), unit_(std::move(unit)), stat_changes_(std::move(stat_changes)), source_(std::move(source)),
      old_level_(old_level), new_level_(new_level) {
  // stat_nids_ and changes_ are filled side by side and share one index, which is also the slot on
  // the panel. Stats past the eighth are not shown but stay in stat_changes_, which the event
  // receives whole.
  for (const StatPrefab& stat : game_.services().database().stats) {
    if (static_cast<int>(stat_nids_.size()) == kStatSlots) break;
    stat_nids_.push_back(stat.nid);
    changes_.push_back(stat_changes_.get(stat.nid, 0));
  }
  background_ = game_.services().sprites().get("level_screen");
  panel_ = engine::create_surface(background_.get_size(), true);
  underline_ = game_.services().sprites().get("stat_underline", "");
  // Starts the panel out of sight: its left edge is at 6 - (width + 32), which puts its right edge
  // at x = -26.
  screen_scroll_offset_ = background_.get_width() + 32;
  if (unit_->portrait_nid)
    if (const PortraitPrefab* portrait = game_.services().resources().portraits.get(*unit_->portrait_nid))
      portrait_ = InfoMenuPortrait(*portrait).create_image();
}

LevelUpScreen::~LevelUpScreen() = default;

// The phase goes up one degree every 10 ms and wraps at 180, so the sine runs from 0 to 1 and back
// in 1.8 seconds without a jump. At 0 ms the colour is {88, 16, -40}, and at 900 ms the sine is 1
// and gives {-80, -32, 40}.
std::array<int, 3> LevelUpScreen::pulse_colour(std::int64_t now) {
  const double degrees = static_cast<double>((now / 10) % 180);
  const double t = std::sin(degrees * std::numbers::pi / 180.0);
  std::array<int, 3> colour{};
  for (std::size_t i = 0; i < colour.size(); ++i)
    colour[i] = kPulseFrom[i] + static_cast<int>((kPulseTo[i] - kPulseFrom[i]) * t);
  return colour;
}

// Slots 0 to 3 fill the left column and 4 to 7 the right one. On a panel 200 wide, slot 5 is at x
// = 200 / 2 + 8 = 108 and y = 35 + 16 = 51.
engine::Point LevelUpScreen::slot(int i, int panel_width) {
  if (i < 4) return {10, 35 + 16 * i};
  return {panel_width / 2 + 8, 35 + 16 * (i - 4)};
}

// A growing scroll offset moves the panel to the left. At offset 0 it rests 6 pixels from the left
// edge and 8 from the bottom.
engine::Point LevelUpScreen::panel_top_left() const {
  return {6 - screen_scroll_offset_, kScreenH - 8 - background_.get_height()};
}

std::vector<std::string> LevelUpScreen::animation_nids() const {
  std::vector<std::string> nids;
  for (const auto& anim : animations_) nids.push_back(anim->nid);
  return nids;
}

std::string_view LevelUpScreen::to_text(Step step) {
  // The texts are looked up by the number of the step, so they must stand in the order of the
  // enum. The assert below checks only how many there are.
  constexpr std::array<std::string_view, 7> kTexts = {"scroll_in",  "init_wait",     "first_spark", "get_next_spark",
                                                      "spark_wait", "level_up_wait", "scroll_out"};
  static_assert(kTexts.size() == static_cast<std::size_t>(Step::scroll_out) + 1, "one text per step");
  return kTexts[static_cast<std::size_t>(step)];
}

void LevelUpScreen::set_state(Step step, std::int64_t now) {
  step_ = step;
  start_time_ = now;
}

bool LevelUpScreen::update(std::int64_t now) {
  // Time since the step began. scroll_in does not use it, so start_time_ may stay 0 until the
  // first set_state.
  const std::int64_t elapsed = now - start_time_;
  switch (step_) {
    case Step::scroll_in: scroll_in(now); break;
    case Step::init_wait: if (elapsed > kInitWaitMs) end_init_wait(now); break;
    case Step::first_spark: if (elapsed > kSparkMs) set_state(Step::get_next_spark, now); break;
    case Step::get_next_spark: next_spark(now); break;
    // The clock is left as it is here, because get_next_spark does not look at the elapsed time
    // and next_spark restarts the clock itself.
    case Step::spark_wait: if (elapsed > kSparkMs) step_ = Step::get_next_spark; break;
    case Step::level_up_wait: if (elapsed > kFinalWaitMs) end_level_up_wait(now); break;
    case Step::scroll_out:
      unit_scroll_offset_ += 10;
      screen_scroll_offset_ += 20;
      // The slide out ends by time and not by position, so the offsets simply keep growing until
      // then.
      return elapsed > kScrollOutMs;
  }
  return false;
}

void LevelUpScreen::scroll_in(std::int64_t now) {
  // Both offsets are clamped at 0, which lets the test below use equality. The portrait needs 80 /
  // 8 = 10 frames; a panel 200 wide needs 232 / 16, so 15, and the step waits for the slower one.
  unit_scroll_offset_ = std::max(0, unit_scroll_offset_ - 8);
  screen_scroll_offset_ = std::max(0, screen_scroll_offset_ - 16);
  if (unit_scroll_offset_ == 0 && screen_scroll_offset_ == 0) set_state(Step::init_wait, now);
}

void LevelUpScreen::end_init_wait(std::int64_t now) {
  // With no change of level, as when only stats change, the spark on the level number is left out.
  if (old_level_ == new_level_) {
    set_state(Step::get_next_spark, now);
    return;
  }
  if (auto spark = project_animation(game_.services().resources(), "StatUpSpark", kLevelSparkAt)) animations_.push_back(std::move(spark));
  game_.services().sound().play_sfx("Level_Up_Level");
  set_state(Step::first_spark, now);
}

void LevelUpScreen::end_level_up_wait(std::int64_t now) {
  // Held numbers would otherwise stay on the screen while the panel slides away from under them.
  // The arrows are drawn on the panel and leave with it.
  animations_.clear();
  simple_numbers_.clear();
  set_state(Step::scroll_out, now);
}

void LevelUpScreen::next_spark(std::int64_t now) {
  // The index starts at -1 and is raised before the test, so slot 0 is looked at too. With changes
  // {1, 0, 2} the calls stop at 0, then at 2, and then reach 3, the size, which ends the reveal.
  // If no stat changed, the first call gets there at once.
  do {
    ++current_spark_;
  } while (current_spark_ < static_cast<int>(changes_.size()) && changes_[current_spark_] == 0);
  if (current_spark_ >= static_cast<int>(changes_.size())) {
    if (game_.events) {
      EventTrigger trigger{.nid = "during_unit_level_up", .unit1 = unit_};
      Value changes = Value::dict();
      for (const auto& [stat, change] : stat_changes_) changes.set_item(Value(stat), Value(change));
      trigger.extra.set_item(Value("stat_changes"), std::move(changes));
      trigger.extra.set_item(Value("source"), Value(source_));
      game_.events->trigger(trigger);
    }
    set_state(Step::level_up_wait, now);
    return;
  }
  const int change = changes_[current_spark_];
  const engine::Point p = slot(current_spark_, background_.get_width());
  const engine::Point top_left = panel_top_left();
  // p is the slot on the panel, for the arrow, and q the same slot on the screen, for the spark
  // and the number. q is worked out once, which holds because the panel stands still during the
  // reveal.
  const engine::Point q{p.x + top_left.x, p.y + top_left.y};
  if (auto arrow = project_animation(game_.services().resources(), change > 0 ? "LevelUpArrow" : "LevelDownArrow", {p.x + 45, p.y - 11},
                                     {.hold = true}))
    arrows_.push_back(std::move(arrow));
  if (auto spark = project_animation(game_.services().resources(), "StatUpSpark", {q.x + 8, q.y - 19})) animations_.push_back(std::move(spark));
  // The sign picks the name and the number is written without it, so a change of -3 asks for
  // "LevelDownNumber3".
  const std::string number_nid =
      change > 0 ? "LevelUpNumber" + std::to_string(change) : "LevelDownNumber" + std::to_string(-change);
  if (auto number = project_animation(game_.services().resources(), number_nid, {q.x + 37, q.y + 4}, {.delay = kNumberDelayMs, .hold = true})) {
    animations_.push_back(std::move(number));
  } else {
    // Without an animation for this number, plain text takes its place. It keeps its creation time
    // so that draw can hold it back by the same delay.
    simple_numbers_.push_back({"stat", change > 0 ? "white" : "purple",
                               change > 0 ? "+" + std::to_string(change) : std::to_string(change),
                               {q.x + 57, q.y - 2}, now});
  }
  game_.services().sound().play_sfx("Stat Up");
  underline_offset_ = kUnderlineStart;
  set_state(Step::spark_wait, now);
}

void LevelUpScreen::draw_underlines(std::array<int, 3> pulse) {
  if (underline_.empty()) return;
  // The tint functions take unsigned colours, so the signed pulse is split in two. {88, 16, -40}
  // becomes {88, 16, 0} to add and {0, 0, 40} to subtract.
  const Color3 up{static_cast<std::uint8_t>(std::max(0, pulse[0])), static_cast<std::uint8_t>(std::max(0, pulse[1])),
                  static_cast<std::uint8_t>(std::max(0, pulse[2]))};
  const Color3 down{static_cast<std::uint8_t>(std::max(0, -pulse[0])),
                    static_cast<std::uint8_t>(std::max(0, -pulse[1])),
                    static_cast<std::uint8_t>(std::max(0, -pulse[2]))};
  const Surface tinted = image_mods::sub_tint(image_mods::add_tint(underline_, up), down);
  const int width = background_.get_width();
  // After the last spark current_spark_ equals the size of changes_, hence the second bound. By
  // then every changed stat has the resting underline.
  for (int i = 0; i <= current_spark_ && i < static_cast<int>(changes_.size()); ++i) {
    if (changes_[i] == 0) continue;
    const engine::Point p = slot(i, width);
    if (i == current_spark_) {
      // The newest underline grows from its right end, as fewer columns are cut off its left side
      // each frame. The cut uses the old offset and the position the new one: at 36 it skips 36
      // columns and draws at p.x + 30 / 2 + 1.
      const int cut = underline_offset_;
      underline_offset_ = std::max(0, underline_offset_ - 6);
      engine::blit(panel_, tinted, {p.x + underline_offset_ / 2 + 1, p.y + 10},
                   engine::Rect{cut, 0, tinted.get_width() - cut, tinted.get_height()});
    } else {
      engine::blit(panel_, tinted, {p.x + 4, p.y + 11});
    }
  }
}

void LevelUpScreen::draw_stats() {
  const int width = background_.get_width();
  for (std::size_t i = 0; i < stat_nids_.size(); ++i) {
    const engine::Point p = slot(static_cast<int>(i), width);
    const StatPrefab* stat = game_.services().database().stats.get(stat_nids_[i]);
    write("text", stat ? stat->name : stat_nids_[i], panel_, p, "yellow");
    int value = unit_->get_stat(stat_nids_[i]);
    // The unit's stats already include the changes, so a stat whose turn has not come has its
    // change taken off again. A strength of 12 after +2 reads 10 until its spark, then 12.
    if (static_cast<int>(i) > current_spark_) value -= changes_[i];
    write("text-blue", std::to_string(value), panel_, {p.x + 40, p.y}, "", true);
  }
}

void LevelUpScreen::draw(Surface& surface, std::int64_t now) {
  // The panel surface is used again each frame, so the last frame's text and arrows must be wiped
  // first.
  engine::fill(panel_, {0, 0, 0, 0});
  engine::blit(panel_, background_);
  const std::array<int, 3> pulse = pulse_colour(now);
  const int width = background_.get_width();

  const Klass* klass = unit_->klass ? game_.services().database().classes.get(*unit_->klass) : nullptr;
  const std::string class_name = klass ? klass->name : "";
  const BmpFont* text = fonts().resolve("text");
  write(text && text->width(class_name) > 60 ? "narrow" : "text", class_name, panel_, {12, 3}, "");
  write("text-yellow", "Lv", panel_, {width / 2 + 12, 3}, "");
  // The old level stays up until init_wait ends, so the number changes together with the level
  // spark.
  const bool before = step_ == Step::scroll_in || step_ == Step::init_wait;
  write("text-blue", std::to_string(before ? old_level_ : new_level_), panel_, {width / 2 + 50, 3}, "", true);

  // Underlines, arrows and then text, so that the names and values stay readable on top.
  draw_underlines(pulse);
  run_animations(arrows_, panel_, pulse);
  draw_stats();

  engine::blit(surface, panel_, panel_top_left());
  if (!portrait_.empty())
    engine::blit(surface, portrait_,
                 {236 - portrait_.get_width(), kScreenH + unit_scroll_offset_ - portrait_.get_height()});

  run_animations(animations_, surface);
  for (const SimpleNumber& number : simple_numbers_)
    if (now - number.created > kNumberDelayMs)
      write(number.font, number.text, surface, number.position, number.colour, true);
}

}  // namespace qv
