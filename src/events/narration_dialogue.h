#pragma once
// NarrationDialogue: the full-screen narration frame an event slides in
// over the map: a bar at the top and a text area at the bottom, both cut
// from the engine image "narration_window", with the scene visible between
// them. Narrated lines type out at 25 ms a character, stop at "{w}" for the
// player, and queue up while earlier text is still being written. The text
// shows as many lines as fit below the area's top offset; a full area
// scrolls up by one line before the next one types. The narrator's name
// travels with the text but is never drawn.
//
// The event's narration commands own it: they open and close it, push
// text, hand it every input and wait until finished().

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/graphics/ui/dialog_text_component.h"
#include "engine/graphics/ui/ui_component.h"

namespace qv {

struct Services;

class NarrationDialogue final : public ui_framework::UIComponent {
 public:
  static constexpr int text_horizontal_area = 200;
  static constexpr int text_horizontal_margin = 20;
  static constexpr int text_vertical_offset = 32;
  static constexpr double ms_per_char = 25;
  static constexpr std::int64_t boop_interval = 32;

  // The frame's picture, the boop setting and the boops come from
  // `services`.
  explicit NarrationDialogue(const Services& services, std::string name = "event_narration",
                             UIComponent* parent = nullptr, double anim_duration = 3000);

  void push_text(std::string narrator, std::string text);
  // The player's input: "SELECT", "RIGHT" and "DOWN" finish the typing up
  // to the next wait point, the end or a full area (which then scrolls on
  // and types the next line), or go on past a wait point; anything else,
  // and any input while the box is disabled, does nothing.
  void hurry_up(std::string_view event);
  void write_next_line();

  bool text_is_waiting() const;
  bool done_writing_current_text() const;
  bool done_writing_all_text() const;
  bool finished() const;
  bool acknowledged() const { return acknowledged_; }
  std::size_t queued() const { return queued_text_.size(); }

  // Shown or hidden at once, without sliding.
  void quick_enter();
  void quick_exit();

  double anim_duration() const { return anim_duration_; }
  ui_framework::DialogTextComponent& text() { return *text_; }
  ui_framework::UIComponent& top_bar() { return *top_bar_; }
  ui_framework::UIComponent& bottom_area() { return *bottom_area_; }

 private:
  // Typing with a boop at most every 32 ms while the player's setting
  // allows it.
  ui_framework::AnimationPtr play_text();
  // Starts a typing run and remembers it, so a press can finish that run.
  void start_typing();
  // Runs a scroll under way to its end, then the typing until it halts or
  // hands a full area over to the next scroll, in steps of 100 ms.
  void finish_typing();

  const Services& services_;
  double anim_duration_;
  std::deque<std::pair<std::string, std::string>> queued_text_;
  bool acknowledged_ = false;
  bool skipping_ = false;  // no boops while a press finishes the typing
  double boop_counter_ = 0;
  ui_framework::AnimationPtr typing_;  // the current typing run
  std::shared_ptr<ui_framework::UIComponent> top_bar_;
  std::shared_ptr<ui_framework::UIComponent> bottom_area_;
  std::shared_ptr<ui_framework::DialogTextComponent> text_;
};

}  // namespace qv
