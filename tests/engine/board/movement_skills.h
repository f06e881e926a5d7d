#pragma once
// Skills that change how a unit moves, for the movement and path tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"

namespace qv::test {

struct PassThroughFlag : SkillComponent {
  static ComponentSpec spec() { return {"PassThroughFlag", "pass_through_flag", {}, {}, {}, ""}; }
  bool pass_through(UnitObject&) const { return true; }
};
// Teleport tiles, from the value: a list of [x, y] pairs.
struct WarpTiles : SkillComponent {
  static ComponentSpec spec() { return {"WarpTiles", "warp_tiles", {}, {}, {}, ""}; }
  Positions witch_warp(UnitObject&) const {
    Positions tiles;
    for (const Value& pair : value().items())
      tiles.push_back({static_cast<int>(pair.items()[0].as_int()), static_cast<int>(pair.items()[1].as_int())});
    return tiles;
  }
};
struct SightBonus : SkillComponent {
  static ComponentSpec spec() { return {"SightBonus", "sight_bonus", {}, {}, {}, ""}; }
  Value sight_range(UnitObject&) const { return value(); }
};

// Gives the unit a skill made of one component of class C holding `value`.
template <typename C>
void give_skill(UnitObject& unit, Value value = {}) {
  static const auto klass = std::make_shared<NativeComponentClass<C>>();
  auto component = std::static_pointer_cast<SkillComponent>(klass->make(std::move(value)));
  auto skill = std::make_shared<SkillObject>(C::spec().nid, C::spec().nid, "", std::nullopt, Point{},
                                             Data<SkillComponent>({component}));
  skill->point_components_at(skill.get());
  unit.add_skill(skill);
  game().on_alter_game_state();  // memoised hook answers must see the new skill
}

}  // namespace qv::test
