#include "engine/game/model_wiring.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/combat/combat_figures.h"
#include "engine/component_system/native_components.h"
#include "engine/game/achievements.h"
#include "engine/game/chapter_drop.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/rules/equations.h"

namespace qv {
namespace {

void wire_model_actions(GameState& game) {
  register_native_components();
  register_game_save_types(game.save_types());
  ActionRegistry& actions = game.action_registry();
  actions = ActionRegistry();
  register_engine_actions(actions);
  // A partial chapter clean-up sets carried units down through the logged drop.
  install_chapter_drop([](GameState& g, UnitObject& carrier, UnitObject& carried, Point pos) {
    auto held_carrier = g.get_unit(carrier.nid);
    auto held_carried = g.get_unit(carried.nid);
    if (held_carrier && held_carried) action::apply(std::make_shared<Drop>(g, held_carrier, held_carried, pos));
  });
}

// Equations compile at every database load, and once now from whatever the
// database holds; QV_EQUATIONS=reference runs them all in the interpreter
// (to compare both paths on a project). The script bridge is installed
// before, as the equations keep the back end they are compiled with.
void wire_model_rules() {
  const char* paths = std::getenv("QV_EQUATIONS");
  equations::set_paths(paths && std::string_view(paths) == "reference" ? equations::Paths::ReferenceOnly
                                                                       : equations::Paths::Native);
  db().add_load_hook([] { equations::clear(); });
  equations::clear();
  // The combat figures of the rules; a project without a doubling margin
  // is told once per load that nobody doubles.
  install_combat_calcs(std::make_unique<CombatFigures>());
  db().add_load_hook([] { warn_without_doubling_margin(db()); });
}

// The cross-save stores follow the loaded game's `game_nid`; every unit
// registered is remembered there as met.
void wire_persistent_stores() {
  db().add_load_hook([] {
    achievements::reset();
    persistent_records::reset();
  });
  install_unit_registered_hook([](const NID& nid) { RECORDS().mark_unit_as_loaded(nid); });
  install_cross_save_checkpoint([] { RECORDS().flush(); });
  load_persistent_stores();
}

}  // namespace

void load_persistent_stores() {
  // Each store reads its file as it is first reached.
  RECORDS();
  ACHIEVEMENTS();
}

void wire_model(GameState& game) {
  wire_model_actions(game);
  wire_model_rules();
  wire_persistent_stores();
}

}  // namespace qv
