#pragma once
// YesNoQuestion: a line of question over a "Yes" / "No" menu, in a window
// centred on the 240 x 160 screen, as the screens that ask before they
// commit show it. The pointer moves the cursor silently; the held
// directions move it with "Select 6". What each answer does is the
// asking screen's business.

#include <memory>
#include <string>

#include "engine/platform/surface.h"

namespace qv {

class FluidScroll;
class GameState;

namespace menus {
class Choice;
}

class YesNoQuestion {
 public:
  YesNoQuestion(GameState& game, std::string header);
  ~YesNoQuestion();
  YesNoQuestion(const YesNoQuestion&) = delete;
  YesNoQuestion& operator=(const YesNoQuestion&) = delete;

  // Follows the pointer, then the directions `fluid` lets through this frame.
  void take_directions(FluidScroll& fluid);
  // True while the cursor rests on "Yes".
  bool yes() const;
  void update();
  void draw(Surface& surface) const;

 private:
  std::string header_;
  std::unique_ptr<menus::Choice> menu_;
  Surface bg_surf_;
  engine::Point topleft_;
};

}  // namespace qv
