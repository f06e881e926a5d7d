#include "harness/singletons.h"

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/combat/battle_animation.h"
#include "engine/core/engine_images.h"
#include "engine/core/epoch.h"
#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/game/controller_factory.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/objects/unit_sprite.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/conditions.h"
#include "engine/rules/equations.h"

namespace qv::test {

void reset_singletons() {
  reset_settings();
  reset_db();
  reset_resources();
  resource_seams() = ResourceSeams();
  get_item_components().clear();
  get_skill_components().clear();
  game().state_registry() = StateRegistry();
  game().save_types() = SaveTypes();
  game().registries() = GameRegistries();
  install_unit_registered_hook(nullptr);
  install_cross_save_checkpoint(nullptr);
  install_engine_images(nullptr);
  game().action_registry() = ActionRegistry();
  game().set_action_log(nullptr);
  action::install_unit_recalculation(nullptr);
  ItemObject::set_next_uid(100);
  SkillObject::set_next_uid(100);
  equations::install_parser(nullptr);
  equations::install_back_end(nullptr);
  equations::set_paths(equations::Paths::Native);
  conditions::install_evaluator(nullptr);
  install_combat_calcs(nullptr);
  install_battle_animation_maker(nullptr);
  install_unit_sprite_factory(nullptr);
  install_controller_factory(nullptr);
  game().parties.clear();
  game().teams.clear();
  game().current_mode.reset();
  game().set_current_party(std::nullopt);
  game().clear();
  sprites().reset();
  epoch::reset();
  epoch::init();
  get_input_manager().reset_keys_pressed();
}

}  // namespace qv::test
