#pragma once
// A unit map sprite that can drop its flickers, running or waiting: the
// death manager's miracle asks it of the unit's sprite. Kept apart from
// UnitSprite so the interface every unit sees stays as it is.

namespace qv {

class ClearsFlicker {
 public:
  virtual void clear_flicker() = 0;

 protected:
  ~ClearsFlicker() = default;
};

}  // namespace qv
