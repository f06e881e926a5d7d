/*
 * Chooses the sprite a unit gets and keeps the null sprite's animation list. make_unit_sprite()
 * asks the factory held in the model seams on each call, so installing another one affects only
 * sprites made afterwards.
 */
#include "engine/objects/unit_sprite.h"

#include "engine/game/model_seams.h"

namespace qv {

namespace {
UnitSpriteFactory& installed_factory() { return model_seams().unit_sprite_factory; }
}  // namespace

// No resource is looked up, so the result is never empty; the loop flag is not kept.
std::optional<bool> NullUnitSprite::add_animation(std::string_view nid, bool, bool contingent, double speed_adj,
                                                  BlendMode tint) {
  for (const UnitSpriteAnimation& animation : animations_)
    if (animation.nid == nid) return false;
  animations_.push_back({std::string(nid), contingent, speed_adj, tint});
  return true;
}

bool NullUnitSprite::remove_animation(std::string_view nid) {
  return std::erase_if(animations_, [nid](const UnitSpriteAnimation& a) { return a.nid == nid; }) > 0;
}

void install_unit_sprite_factory(UnitSpriteFactory factory) { installed_factory() = std::move(factory); }

std::unique_ptr<UnitSprite> make_unit_sprite(UnitObject& unit) {
  const UnitSpriteFactory& factory = installed_factory();
  return factory ? factory(unit) : std::make_unique<NullUnitSprite>();
}

}  // namespace qv
