#pragma once
// The demo project loaded as the engine's start-up loads it, for the
// benchmarks that play it: the native components, the save types, the
// resources and the database; the game hands out the sprite registry as
// start-up has it do.

#include <filesystem>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "support/source_dir.h"

namespace qv::bench {

inline void load_demo_project() {
  const std::filesystem::path project = std::filesystem::path(bench_source_dir()) / "demo.qvproj";
  register_native_components();
  install_sprite_service(&sprites);
  register_game_save_types(game().save_types());
  resource_seams().image_loader = &load_slot_image;
  resources().load(project, CURRENT_SERIALIZATION_VERSION);
  db().load(project, CURRENT_SERIALIZATION_VERSION);
}

}  // namespace qv::bench
