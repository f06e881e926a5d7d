#pragma once
// The first joystick as the input manager polls it: buttons, hats and axes.

#include <string>

#include "engine/platform/pixel_types.h"

namespace qv::engine {

class Joystick {
 public:
  virtual ~Joystick() = default;
  virtual std::string get_name() const = 0;
  // Whether the device is open and usable; init() opens it again.
  virtual bool get_init() const = 0;
  virtual void init() = 0;
  virtual int get_numbuttons() const = 0;
  virtual int get_numhats() const = 0;
  virtual int get_numaxes() const = 0;
  virtual bool get_button(int index) const = 0;
  // x -1 left, 1 right; y 1 up, -1 down.
  virtual Point get_hat(int index) const = 0;
  // -1.0 .. 1.0
  virtual double get_axis(int index) const = 0;
};

}  // namespace qv::engine
