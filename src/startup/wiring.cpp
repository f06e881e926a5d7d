#include "startup/wiring.h"

#include "data/database/database.h"
#include "data/database/native_components.h"
#include "data/resources/resource_seams.h"
#include "engine/game/game_state.h"
#include "engine/objects/source_type.h"
#include "engine/rules/equations.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/resource_pixmaps.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/platform_settings.h"
#include "engine/settings.h"
#include "engine/transitions.h"
#include "scripting/custom_components.h"
#include "scripting/interpreter.h"
#include "utilities/utility_save_types.h"

namespace qv::startup {

void wire_engine() {
  register_transition_states(game().state_registry());
  register_native_components();
  register_utility_save_types(game().save_types());
  register_object_save_types(game().save_types());
  engine::set_platform_settings(settings_platform_view());

  ResourceSeams& seams = resource_seams();
  seams.image_loader = &load_slot_image;
  seams.image_saver = &save_slot_image;
  seams.custom_sprite_loader = [](const SpritePaths& custom_sprites) {
    sprites().reset();
    sprites().load_sprites(custom_sprites);
  };
  program_interpreter();
  install_component_module_runner(seams);
  // Equations compile at every database load, and once now from whatever
  // the database holds.
  db().add_load_hook([] { equations::clear(); });
  equations::clear();
}

driver::DrawingSetup drawing_setup() {
  return {[] { sprites().load_images(); }, [] { load_fonts(); }, [] { animation_counters().reset(); }};
}

}  // namespace qv::startup
