/*
 * Fills the resource seams with the graphics layer's image loader, image saver and custom sprite
 * loader, then installs SpriteImages as the source of engine images. The custom sprite loader
 * resets the sprite dictionary before loading into it. SpriteImages has no state of its own: it
 * asks sprites() on every call, so it keeps no reference that such a reset could leave behind.
 */
#include "engine/graphics/graphics_wiring.h"

#include <memory>
#include <string_view>

#include "data/resources/resource_seams.h"
#include "engine/core/engine_images.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/resource_pixmaps.h"
#include "engine/graphics/sprites/sprite_dict.h"

namespace qv {
namespace {

// The model's view of the engine image registry.
class SpriteImages final : public EngineImages {
 public:
  Surface get(std::string_view name) const override { return sprites().get(name, ""); }
  Surface make_translucent(const Surface& image, double t) const override { return image_mods::make_translucent(image, t); }
};

}  // namespace

void wire_graphics() {
  ResourceSeams& seams = resource_seams();
  seams.image_loader = &load_slot_image;
  seams.image_saver = &save_slot_image;
  seams.custom_sprite_loader = [](const SpritePaths& custom_sprites) {
    reset_sprites().load_sprites(custom_sprites);
  };
  install_engine_images(std::make_shared<SpriteImages>());
}

}  // namespace qv
