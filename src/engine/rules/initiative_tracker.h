#pragma once
// The per-unit turn order, used when the project turns initiative on.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include "utilities/types.h"

namespace qv {

class InitiativeTracker {
 public:
  virtual ~InitiativeTracker() = default;
  // Renames a unit in the turn order, keeping its place.
  virtual void replace_unit_nid(const NID& old_nid, const NID& new_nid) {}
};

class NoInitiative final : public InitiativeTracker {
};

}  // namespace qv
