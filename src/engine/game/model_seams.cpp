/*
 * Builds the set of replaceable model parts and holds the single instance that the install
 * functions and their users share.
 */
#include "engine/game/model_seams.h"

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/combat/battle_animation.h"
#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/game/controller_factory.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/conditions.h"
#include "engine/rules/support_changes.h"
#include "engine/sound/sound_thread.h"

namespace qv {

ModelSeams::ModelSeams() {
  // Accessor addresses are stored, not their results, so building the seams reaches none of these
  // services.
  services.database = &db;
  services.resources = &resources;
  services.sound = &get_sound_thread;
  services.input = &get_input_manager;
  services.settings = &settings;
}
// Defaulted here because destroying the unique_ptr members needs complete types, which the header
// only declares.
ModelSeams::~ModelSeams() = default;
ModelSeams::ModelSeams(ModelSeams&&) noexcept = default;
ModelSeams& ModelSeams::operator=(ModelSeams&&) noexcept = default;

ModelSeams& model_seams() {
  // Made on the first call, so start-up order does not matter.
  static ModelSeams seams;
  return seams;
}

void install_sprite_service(SpriteDict& (*sprites)()) { model_seams().services.sprites = sprites; }

}  // namespace qv
