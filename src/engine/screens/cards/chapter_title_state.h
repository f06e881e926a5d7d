#pragma once
// ChapterTitleState ("chapter_title"): the card that opens a chapter. Over
// a scrolling backdrop the sigil fades in, a banner strip grows to the
// full width and then in height, fades to uncover the ribbon with the
// title, holds for 5 s, and everything closes again before the screen pops
// itself. START, SELECT or BACK ends it at once.
//
// Reads in the memory "chapter_title_music" (a song, else "Chapter Sound")
// and "chapter_title_title" (else the running level's name).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/state.h"
#include "engine/graphics/sprites/transition_background.h"

namespace qv {

class GameContext;
class MemoryObjects;

class ChapterTitleState : public State {
 public:
  enum class Phase { begin, sigil, banner_grow_x, banner_grow_y, ribbon_fade_in, wait, sigil_out, ribbon_close, end };

  ChapterTitleState(std::string name, GameContext& context, MemoryObjects& objects);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  Phase phase() const { return phase_; }
  const std::string& title() const { return title_; }
  bool music_started() const { return music_flag_; }

 private:
  void go_to(Phase next);

  GameContext& context_;
  Phase phase_ = Phase::begin;
  std::int64_t phase_start_ = 0;
  std::optional<TransitionBackground> bg_;
  // The ribbon with the title written on it, made once.
  Surface ribbon_;
  Surface sigil_;
  Surface sigil2_;
  Surface banner_;
  double sigil_fade_ = 0;
  int banner_grow_x_ = 0;
  int banner_grow_y_ = 6;
  double banner_fade_ = 0;
  bool music_flag_ = false;
  std::string title_;
};

}  // namespace qv
