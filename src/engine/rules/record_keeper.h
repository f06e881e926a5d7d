#pragma once
// The gameplay records of the playthrough (kills, damage, turns).
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class RecordKeeper {
 public:
  virtual ~RecordKeeper() = default;
};

class NoRecords final : public RecordKeeper {
};

}  // namespace qv
