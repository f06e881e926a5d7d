#pragma once
// The battle-map cursor of the shown map: where the player points and which
// unit they command. The map presentation supplies the real one; until a
// level makes it, the game holds none.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

class MapCursor {
 public:
  virtual ~MapCursor() = default;
  // What the turnwheel asks while it steps: move to a tile, find the
  // default tile of the player's phase, hide, show the turnwheel look.
  virtual void set_pos(Point pos) = 0;
  virtual void autocursor() = 0;
  virtual void hide() = 0;
  virtual void set_turnwheel_sprite() = 0;
  // The path the player drew for the commanded unit: goal first, the
  // unit's tile last; empty when none is drawn.
  virtual std::vector<Point> path() const { return {}; }
  // The unit the player is commanding, or null.
  virtual std::shared_ptr<UnitObject> cur_unit() const { return nullptr; }
  virtual void set_cur_unit(std::shared_ptr<UnitObject>) {}
  // The tile it points at; nothing while no cursor stands on a map.
  virtual std::optional<Point> get_position() const { return std::nullopt; }
  // Starts the path arrows over from the commanded unit and shows them.
  virtual void place_arrows() {}
  // The unit under the cursor that the player may look at, or null.
  virtual UnitObject* get_hover() const { return nullptr; }
  // The cursor (the path arrows and the ghost of the commanded unit) onto
  // a picture of the map whose top-left corner is the map pixel `cull`.
  virtual void draw(Surface&, Point) {}
  virtual void draw_arrows(Surface&, Point) {}
};

class NoCursor final : public MapCursor {
 public:
  void set_pos(Point) override {}
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
};

}  // namespace qv
