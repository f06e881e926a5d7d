#pragma once
// The battle-map cursor of the shown map: where the player points and which
// unit they command. The map presentation supplies the real one; until a
// level makes it, the game holds none.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include "utilities/types.h"

namespace qv {

class MapCursor {
 public:
  virtual ~MapCursor() = default;
  // What the turnwheel asks while it steps: move to a tile, find the
  // default tile of the player's phase, hide, show the turnwheel look.
  virtual void set_pos(Point pos) = 0;
  virtual void autocursor() = 0;
  virtual void hide() = 0;
  virtual void set_turnwheel_sprite() = 0;
};

class NoCursor final : public MapCursor {
 public:
  void set_pos(Point) override {}
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
};

}  // namespace qv
