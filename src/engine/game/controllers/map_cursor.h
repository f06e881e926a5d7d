#pragma once
// The battle-map cursor of the shown map: where the player points and which
// unit they command. The map presentation supplies the real one; until a
// level makes it, the game holds none.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class MapCursor {
 public:
  virtual ~MapCursor() = default;
};

class NoCursor final : public MapCursor {
};

}  // namespace qv
