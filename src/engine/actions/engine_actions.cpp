#include "engine/actions/engine_actions.h"

#include "engine/actions/action_registry.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/map_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/random_state_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"

namespace qv {

void register_engine_actions(ActionRegistry& registry) {
  register_marker_actions(registry);
  register_random_state_actions(registry);
  register_skill_actions(registry);
  register_item_actions(registry);
  register_object_data_actions(registry);
  register_growth_class_actions(registry);
  register_unit_vital_actions(registry);
  register_initiative_actions(registry);
  register_region_actions(registry);
  register_turn_actions(registry);
  register_movement_actions(registry);
  register_rescue_pairup_actions(registry);
  register_record_actions(registry);
  register_death_actions(registry);
  register_progress_actions(registry);
  register_objective_event_actions(registry);
  register_ai_allegiance_actions(registry);
  register_map_actions(registry);
}

}  // namespace qv
