#pragma once
// The error the UI toolkit raises for a misuse by its caller: metrics of
// different kinds combined, unfreezing a component that was not frozen.

#include <stdexcept>

namespace qv::ui_framework {

class UIError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qv::ui_framework
