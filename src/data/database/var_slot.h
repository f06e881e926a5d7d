#pragma once
// Declared game variable slots: the names the event script checks know.

#include <optional>
#include <string>
#include <tuple>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct VarSlot : Prefab<VarSlot> {
  std::string nid;
  std::optional<std::string> desc;

  static constexpr auto fields() {
    return std::tuple{field("nid", &VarSlot::nid), field("desc", &VarSlot::desc)};
  }
};

class VarSlotCatalog : public Data<VarSlot> {
 public:
  // Appends a slot with the next free nid from "New Slot".
  VarSlot& add_new_default();
};

}  // namespace qv
