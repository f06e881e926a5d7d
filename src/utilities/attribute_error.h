#pragma once
// AttributeError: a member that an object and what it falls back to both
// lack (a level's member that neither the level nor its database record
// has, for instance).

#include <stdexcept>

namespace qv {

class AttributeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qv
