#pragma once
// Parts the menu tests share: a charges component whose presence is all
// that matters, and map sprites that record what was asked of them as
// "<nid>:<animation>@<x>,<y>".

#include <string>
#include <string_view>
#include <vector>

#include "engine/component_system/native_component.h"
#include "engine/menus/menu_seams.h"
#include "engine/objects/unit_object.h"

namespace qv::test {

struct ChargesPresent : ItemComponent {
  static ComponentSpec spec() { return {"ChargesPresent", "c_uses", {}, {}, {}, ""}; }
};

class RecordingSprites final : public UnitRowSprites {
 public:
  void draw_unit(Surface&, const UnitObject& unit, std::string_view state, engine::Point at) const override {
    record(unit.nid, state, at);
  }
  void draw_prefab(Surface&, const UnitPrefab&, bool, engine::Point) const override {}
  void draw_klass(Surface&, std::string_view klass, bool active, engine::Point at) const override {
    record(klass, active ? "active" : "passive", at);
  }
  mutable std::vector<std::string> drawn;

 private:
  void record(std::string_view nid, std::string_view state, engine::Point at) const {
    drawn.push_back(std::string(nid) + ":" + std::string(state) + "@" + std::to_string(at.x) + "," +
                    std::to_string(at.y));
  }
};

}  // namespace qv::test
