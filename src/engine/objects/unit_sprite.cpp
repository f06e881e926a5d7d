#include "engine/objects/unit_sprite.h"

namespace qv {

namespace {
UnitSpriteFactory& installed_factory() {
  static UnitSpriteFactory factory;
  return factory;
}
}  // namespace

void NullUnitSprite::add_animation(std::string_view nid, bool, bool contingent) {
  for (const UnitSpriteAnimation& animation : animations_)
    if (animation.nid == nid) return;
  animations_.push_back({std::string(nid), contingent});
}

void install_unit_sprite_factory(UnitSpriteFactory factory) { installed_factory() = std::move(factory); }

std::unique_ptr<UnitSprite> make_unit_sprite(UnitObject& unit) {
  const UnitSpriteFactory& factory = installed_factory();
  return factory ? factory(unit) : std::make_unique<NullUnitSprite>();
}

}  // namespace qv
