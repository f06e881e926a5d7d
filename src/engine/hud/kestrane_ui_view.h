#pragma once
// KestraneUIView: the HUD the game installs. It differs from MapHud only in
// its unit box, laid out for a 122 x 48 picture with four combat numbers on
// the right: damage, attack speed, defence and magic.

#include "engine/hud/map_hud.h"

namespace qv::hud {

class KestraneUIView final : public MapHud {
 public:
  using MapHud::MapHud;
  Surface create_unit_info(const UnitObject& unit) override;
};

}  // namespace qv::hud
