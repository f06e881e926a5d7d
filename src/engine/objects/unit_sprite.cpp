#include "engine/objects/unit_sprite.h"

namespace qv {

namespace {
UnitSpriteFactory& installed_factory() {
  static UnitSpriteFactory factory;
  return factory;
}
}  // namespace

void install_unit_sprite_factory(UnitSpriteFactory factory) { installed_factory() = std::move(factory); }

std::unique_ptr<UnitSprite> make_unit_sprite(UnitObject& unit) {
  const UnitSpriteFactory& factory = installed_factory();
  return factory ? factory(unit) : std::make_unique<NullUnitSprite>();
}

}  // namespace qv
