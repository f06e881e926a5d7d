/*
 * Builds a two-part narration frame and types queued texts into its lower part. `push_text` starts
 * a text at once when the last one is written out, else queues it; `hurry_up` turns a press into
 * either finishing the current typing run or `write_next_line`, which resumes after a wait, takes
 * the next queued text or marks everything acknowledged. `finished` holds only after that last
 * press, and a later push clears it again. The typing run is remembered by pointer so that
 * skipping can tell it from a scroll at the front of the animation queue.
 */
#include "events/narration_dialogue.h"

#include <algorithm>

#include "engine/core/settings.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/text_animations.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_controller.h"

namespace qv {

using namespace ui_framework;

namespace {

constexpr int kHalfScreen = WINHEIGHT / 2;
constexpr double kSkipStepMs = 100;
// Caps each skip loop at 10,000 steps of 100 ms, or 1,000,000 ms of animation time, so an
// animation that never ends cannot hang the game.
constexpr int kSkipStepLimit = 10'000;

// One half of the narration image as a component of its size, keyed on the
// image's transparent green.
std::shared_ptr<UIComponent> image_part(std::string name, UIComponent* parent, const Surface& image, bool top) {
  // Integer halving gives an odd row to the bottom part: a height of 81 splits into 40 and 41.
  const int half = image.get_height() / 2;
  const engine::Rect rect = top ? engine::Rect{0, 0, image.get_width(), half}
                                : engine::Rect{0, half, image.get_width(), image.get_height() - half};
  Surface part = engine::copy_surface(engine::subsurface(image, rect));
  part.set_colorkey(engine::Color{128, 160, 128, 255});
  auto component = std::make_shared<UIComponent>(std::move(name), parent);
  component->set_size(rect.w, rect.h);
  component->set_background(std::move(part));
  component->set_v_alignment(top ? VAlignment::TOP : VAlignment::BOTTOM);
  return component;
}

// An offset slide together with an opacity change over the same time.
AnimationPtr slide(Vec2 from, Vec2 to, double opacity_from, double opacity_to, double duration, double skew,
                   bool disable_after) {
  // Only the move carries `disable_after`; both parts last equally long, so one of them is enough
  // to disable the component at the end.
  const AnimationPtr move = translate_anim(from, to, duration, disable_after, InterpolationType::LOGARITHMIC, skew);
  const AnimationPtr fade = fade_anim(opacity_from, opacity_to, duration, false, InterpolationType::LOGARITHMIC, skew);
  return std::make_shared<UIAnimation>(*move + *fade);
}

}  // namespace

NarrationDialogue::NarrationDialogue(const Services& services, std::string name, UIComponent* parent,
                                     double anim_duration)
    : UIComponent(std::move(name), parent), services_(services), anim_duration_(anim_duration) {
  set_size(WINWIDTH, WINHEIGHT);
  const Surface image = services_.sprites().get("narration_window");
  top_bar_ = image_part("narration_window_top_bar", this, image, true);
  bottom_area_ = image_part("narration_window_bot_area", this, image, false);

  text_ = std::make_shared<DialogTextComponent>("narration_text", bottom_area_.get(), "", "text");
  text_->set_max_width(text_horizontal_area);
  text_->set_margin(text_horizontal_margin, text_horizontal_margin, text_vertical_offset, 0);
  // As many lines as the area holds below its top offset: the typing
  // scrolls a full area on, and the lines beyond it stay hidden meanwhile.
  const int font_height = std::max(text_->font_height(), 1);
  // Both `max` calls cover edge cases: a font height of zero would divide by zero, and a very
  // short area still gets one line. An 80-pixel area with a 16-pixel font holds (80 - 32) / 16 = 3
  // lines.
  text_->set_max_lines(std::max(1, (bottom_area_->height() - text_vertical_offset) / font_height));
  bottom_area_->add_child(text_);

  const double h = kHalfScreen;
  top_bar_->save_animation(slide({0, -h}, {0, 0}, 0.2, 1, anim_duration_, 3, false), std::string(ENTER_ANIMATION));
  top_bar_->save_animation(slide({0, 0}, {0, -h}, 1, 0.2, anim_duration_, 0.1, true), std::string(EXIT_ANIMATION));
  bottom_area_->save_animation(slide({0, h}, {0, 0}, 0.2, 1, anim_duration_, 3, false),
                               std::string(ENTER_ANIMATION));
  bottom_area_->save_animation(slide({0, 0}, {0, h}, 1, 0.2, anim_duration_, 0.1, true),
                               std::string(EXIT_ANIMATION));
  add_child(top_bar_);
  add_child(bottom_area_);
}

AnimationPtr NarrationDialogue::play_text() {
  const AnimationPtr typing = type_line_anim(ms_per_char);
  const UIAnimation boops({}, {}, [this](UIComponent&, double, double delta) {
    // Time counts even while boops are muted. With 16 ms frames the counter reads 16, 32, 48; 32
    // is not above the interval, so the sound plays at 48 and the count restarts.
    boop_counter_ += delta;
    if (skipping_ || !services_.settings().get(setting::talk_boop) || boop_counter_ <= boop_interval) return;
    boop_counter_ = 0;
    services_.sound().play_sfx("Talk_Boop");
  });
  return std::make_shared<UIAnimation>(*typing + boops);
}

void NarrationDialogue::push_text(std::string narrator, std::string text) {
  // Cleared before the queue check, so a queued text also keeps `finished` false until the player
  // presses past it.
  acknowledged_ = false;
  text_->set_should_draw_cursor(true);
  if (!done_writing_current_text()) {
    queued_text_.emplace_back(std::move(narrator), std::move(text));
    return;
  }
  text_->set_text(std::move(text));
  text_->set_number_visible_chars(0);
  text_->set_scroll_height(1.0);
  start_typing();
}

void NarrationDialogue::start_typing() {
  typing_ = play_text();
  text_->queue_animation({typing_});
}

void NarrationDialogue::finish_typing() {
  skipping_ = true;
  const auto front_is = [this](bool typing) {
    return text_->is_animating() && (text_->queued_animations().front() == typing_) == typing;
  };
  // Whatever runs ahead of the typing must end first, since the second loop stops at once unless
  // `typing_` is at the front. When typing hands over to another animation, the front changes and
  // that loop ends.
  for (int steps = 0; front_is(false) && steps < kSkipStepLimit; ++steps) text_->update(kSkipStepMs);
  for (int steps = 0; front_is(true) && steps < kSkipStepLimit; ++steps) text_->update(kSkipStepMs);
  skipping_ = false;
}

void NarrationDialogue::hurry_up(std::string_view event) {
  if (!enabled() || (event != "SELECT" && event != "RIGHT" && event != "DOWN")) return;
  if (!text_is_waiting()) {
    finish_typing();
  } else {
    write_next_line();
  }
}

void NarrationDialogue::write_next_line() {
  if (done_writing_current_text()) {
    if (!queued_text_.empty()) {
      // Moved out before the pop destroys the entry. The current text is done here, so `push_text`
      // shows this one directly and does not queue it again.
      auto [narrator, text] = std::move(queued_text_.front());
      queued_text_.pop_front();
      push_text(std::move(narrator), std::move(text));
    } else {
      acknowledged_ = true;
      text_->set_should_draw_cursor(false);
    }
  } else {
    start_typing();
  }
}

bool NarrationDialogue::text_is_waiting() const { return text_->is_waiting() || text_->is_done(); }

bool NarrationDialogue::done_writing_current_text() const { return text_->is_done() && !text_->is_animating(); }

bool NarrationDialogue::done_writing_all_text() const { return done_writing_current_text() && queued_text_.empty(); }

bool NarrationDialogue::finished() const { return done_writing_all_text() && acknowledged_; }

void NarrationDialogue::quick_enter() {
  enable();
  // Sets outright the values the enter slide ends on.
  top_bar_->set_offset(0, 0);
  bottom_area_->set_offset(0, 0);
  top_bar_->set_opacity(1);
  bottom_area_->set_opacity(1);
  set_should_redraw();
}

void NarrationDialogue::quick_exit() {
  top_bar_->disable();
  bottom_area_->disable();
  set_should_redraw();
}

}  // namespace qv
