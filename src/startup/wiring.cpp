/*
 * Joins the engine's layers at start-up and supplies the controllers the game asks for through a
 * factory. wire_engine makes one RunningEvents object and gives it to scripting, the screen and
 * overworld hooks, the event layer and the factory, so they share its state. The factory builds a
 * controller when its make function is called. drawing_setup only returns callbacks; nothing is
 * loaded until they run.
 */
#include "startup/wiring.h"

#include <memory>
#include <string_view>

#include "engine/ai/ai_controller.h"
#include "engine/core/core_wiring.h"
#include "engine/game/controller_factory.h"
#include "engine/game/game_state.h"
#include "engine/game/model_wiring.h"
#include "engine/game/services.h"
#include "engine/graphics/graphics_wiring.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/hud/map_combat_info.h"
#include "engine/map/level_view.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/map_wiring.h"
#include "engine/overworld/overworld_wiring.h"
#include "engine/screens/combat/map_combat.h"
#include "engine/screens/screens_wiring.h"
#include "events/dialog/speak_style_library.h"
#include "events/dialog_log.h"
#include "events/event_manager.h"
#include "events/events_wiring.h"
#include "events/running_events.h"
#include "scripting/scripting_wiring.h"
#include "startup/help_answers.h"
#include "startup/level_warm_up.h"

namespace qv::startup {
namespace {

// The controllers that have landed; the rest stay the factory's stand-ins.
class EngineControllers final : public ControllerFactory {
 public:
  // The game's event manager holds `running_events` while it lives.
  explicit EngineControllers(std::shared_ptr<RunningEvents> running_events)
      : running_events_(std::move(running_events)) {}
  std::unique_ptr<LevelPresentation> make_level_presentation(GameState& game) override {
    return std::make_unique<LevelView>(game);
  }
  std::unique_ptr<SpeakStyleTable> make_speak_styles() override { return std::make_unique<SpeakStyleLibrary>(); }
  // Like the makers below it is handed no state, so it reads game() at the call, where
  // make_level_presentation uses its argument.
  std::unique_ptr<AIDriver> make_ai() override {
    return std::make_unique<AIController>(game());
  }
  std::unique_ptr<DialogBacklog> make_dialog_log() override {
    return std::make_unique<DialogLog>(game().services(), &game());
  }
  // Asks the shared RunningEvents for the manager instead of building one here, so it comes from
  // the object that scripting and the hooks hold.
  std::unique_ptr<EventQueue> make_events() override { return running_events_->make_manager(game()); }
  // The status upkeep's window of one unit, placed as a splash window.
  std::unique_ptr<MapHealthBox> make_health_box(std::shared_ptr<UnitObject> unit) override {
    return std::make_unique<hud::MapCombatInfo>("splash", std::move(unit), nullptr, nullptr, hud::CombatStats{},
                                                map_combat_view(game()));
  }
  void reset_map_sprites() override { map_sprite_registry().clear(); }
  void forget_team_map_sprites(std::string_view team_nid) override { map_sprite_registry().forget_team(team_nid); }

 private:
  // Keeps the shared object alive for as long as the factory exists.
  std::shared_ptr<RunningEvents> running_events_;
};

}  // namespace

void wire_engine() {
  GameState& g = game();
  // Made before the first wiring call, because scripting starts first and already needs it.
  auto running_events = std::make_shared<RunningEvents>();
  wire_scripting(running_events);
  // The game's services hand out the graphics layer's sprites.
  install_sprite_service(&sprites);
  wire_core(g.state_registry());
  wire_graphics();
  wire_model(g);
  wire_map(g);
  // Kept as a named object because its warm-up hook is set before the whole set is moved into
  // wire_screens.
  ScreenEventHooks screen_hooks = screen_event_hooks(running_events, g.services().database());
  // The level's nid is ignored: the jobs are asked for in the same way whichever level is coming.
  screen_hooks.level_warm_up = [](const NID&) { return level_warm_up_jobs(); };
  wire_screens(g, std::move(screen_hooks));
  wire_overworld(g, overworld_event_hooks(running_events));
  wire_events(g, running_events);
  install_controller_factory(std::make_unique<EngineControllers>(running_events));
  // The help boxes ask the item hooks through the game's objects.
  set_help_queries(std::make_shared<GameHelpQueries>());
}

driver::DrawingSetup drawing_setup() {
  // The lambdas capture nothing and look up the sprites and counters only when run.
  return {[] { sprites().load_images(); }, [] { load_fonts(); }, [] { animation_counters().reset(); }};
}

}  // namespace qv::startup
