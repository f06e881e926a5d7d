#pragma once
// TurnwheelDisplay: the turnwheel's overlay. A red or green edge glow says
// whether the position shown can be confirmed; a box along the top holds
// the text lines of the last step; small boxes show the turn number, how
// many player units still have to act, and the confirmations left when
// the level limits them. The boxes slide in from the top and bottom edges
// over 12 frames when the screen opens and slide out 2 pixels a frame once
// it closes; the text box fades in with them.

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/surface.h"

namespace qv {

class GameState;

class TurnwheelDisplay {
 public:
  enum class State { in, normal, out };

  // Shows the game's log lock, units and uses.
  TurnwheelDisplay(GameState& game, std::vector<std::string> lines, int turn);

  void change_text(std::vector<std::string> lines, int turn);
  void fade_out() { state = State::out; }
  // One frame: moves the boxes, then draws onto the surface (the glow of
  // the action log's lock, the text, the turn, the units of the player
  // that have not finished out of those on the map, and the uses left
  // while the game variable "_max_turnwheel_uses" is above 0).
  Surface& draw(Surface& surface);

  // The uses box's text: the game variable "_current_turnwheel_uses" and
  // " Left"; nothing while "_max_turnwheel_uses" (absent: -1) is not above 0.
  std::optional<std::string> uses_text() const;

  std::vector<std::string> desc;
  int turn = 0;
  State state = State::in;
  int transition = -24;

 private:
  // A 48 x 24 frame of the default look, for the text drawn on it.
  struct SmallBox {
    std::string text;
    Surface picture;  // already made translucent
  };
  // The box holds `text` (rebuilt only when the text changed).
  template <typename Paint>
  const Surface& small_box(SmallBox& box, const std::string& text, Paint paint);

  GameState& game_;
  Surface text_box_;  // rebuilt by change_text
  SmallBox turn_box_, units_box_, uses_box_;
};

}  // namespace qv
