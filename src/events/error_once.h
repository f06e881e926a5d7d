#pragma once
// An error reporter that writes each distinct message once: a box that
// re-evaluates its expression every frame would otherwise repeat the same
// failure sixty times a second. Each box keeps its own.

#include <set>
#include <string>

#include "utilities/logging.h"

namespace qv {

class ErrorOnce {
 public:
  void operator()(const std::string& message) {
    if (logged_.insert(message).second) QV_ERROR("{}", message);
  }

 private:
  std::set<std::string, std::less<>> logged_;
};

}  // namespace qv
