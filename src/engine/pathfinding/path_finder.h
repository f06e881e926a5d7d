#pragma once
// Reachable tiles and paths on the shown map.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class PathFinder {
 public:
  virtual ~PathFinder() = default;
};

class NoPaths final : public PathFinder {
};

}  // namespace qv
