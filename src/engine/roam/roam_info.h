#pragma once
// RoamInfo: whether free roam is on and which unit roams. The save holds it
// whole as the record "RoamInfo".

#include <optional>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SaveTypes;

struct RoamInfo {
  bool roam = false;
  std::optional<NID> roam_unit_nid;

  // Roaming off, no roaming unit.
  void clear() {
    roam = false;
    roam_unit_nid.reset();
  }

  // The record "RoamInfo" holding {roam, roam_unit_nid}.
  Value save() const;
  // From that record (or its bare dictionary); missing keys keep the
  // defaults. Throws RecordError for anything else.
  static RoamInfo restore(const Value& saved);

  friend bool operator==(const RoamInfo&, const RoamInfo&) = default;
};

// Lets saves hold the record "RoamInfo".
void register_roam_save_types(SaveTypes& types);

}  // namespace qv
