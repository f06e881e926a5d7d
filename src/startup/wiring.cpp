#include "startup/wiring.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "engine/ai/ai_controller.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/combat/combat_figures.h"
#include "engine/component_system/native_components.h"
#include "engine/core/engine_images.h"
#include "engine/core/settings.h"
#include "engine/core/transitions.h"
#include "engine/game/achievements.h"
#include "engine/game/chapter_drop.h"
#include "engine/game/controller_factory.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/resource_pixmaps.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/map/current_tilemap.h"
#include "engine/hud/health_bar.h"
#include "engine/hud/map_combat_info.h"
#include "engine/map/game_unit_sprite_context.h"
#include "engine/map/level_view.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/menu_seams.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/objects/team_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/platform/platform_settings.h"
#include "engine/rules/equations.h"
#include "engine/screens/base/base_registration.h"
#include "engine/screens/battle/battle_registration.h"
#include "engine/screens/cards/card_registration.h"
#include "engine/game/controllers/script_events.h"
#include "engine/screens/combat/animation_combat.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/screens/combat/interaction.h"
#include "engine/screens/combat/map_combat.h"
#include "engine/screens/credits/credit_registration.h"
#include "engine/screens/growth/growth_registration.h"
#include "engine/screens/info/info_screen_registration.h"
#include "engine/screens/input/input_registration.h"
#include "engine/screens/party_transfer/party_transfer_registration.h"
#include "engine/screens/menus/menu_screen_registration.h"
#include "engine/screens/minimap/minimap_state.h"
#include "engine/overworld/screens/overworld_registration.h"
#include "engine/screens/prep/prep_registration.h"
#include "engine/screens/shop/shop_registration.h"
#include "engine/screens/manage/manage_registration.h"
#include "engine/screens/title/title_registration.h"
#include "engine/screens/turnwheel/turnwheel_state.h"
#include "events/level_event_songs.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/stored_event_parsing.h"
#include "events/dialog/dialog.h"
#include "events/dialog/speak_style_library.h"
#include "events/dialog_log.h"
#include "events/dialog_log_state.h"
#include "events/event_manager.h"
#include "events/debug_state.h"
#include "events/event_state.h"
#include "events/mock_event.h"
#include "engine/core/memory_objects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "events/text_evaluator.h"
#include "scripting/custom_components.h"
#include "scripting/event_scripts.h"
#include "scripting/interpreter.h"
#include "scripting/script_bridge.h"
#include "startup/help_answers.h"

namespace qv::startup {
namespace {

// The controllers that have landed; the rest stay the factory's stand-ins.
class EngineControllers final : public ControllerFactory {
 public:
  // `events_made` learns the manager made last, which the "event" state runs.
  explicit EngineControllers(std::shared_ptr<EventManager*> events_made) : events_made_(std::move(events_made)) {}
  std::unique_ptr<LevelPresentation> make_level_presentation(GameState& game) override {
    return std::make_unique<LevelView>(game);
  }
  std::unique_ptr<SpeakStyleTable> make_speak_styles() override { return std::make_unique<SpeakStyleLibrary>(); }
  std::unique_ptr<AIDriver> make_ai() override {
    return std::make_unique<AIController>(game());
  }
  std::unique_ptr<DialogBacklog> make_dialog_log() override { return std::make_unique<DialogLog>(&game()); }
  std::unique_ptr<EventQueue> make_events() override {
    auto manager = std::make_unique<EventManager>(game());
    *events_made_ = manager.get();
    return manager;
  }
  // The status upkeep's window of one unit, placed as a splash window.
  std::unique_ptr<MapCombatInfo> make_health_box(std::shared_ptr<UnitObject> unit) override {
    return std::make_unique<hud::MapCombatInfo>("splash", std::move(unit), nullptr, nullptr, hud::CombatStats{},
                                                map_combat_view(game()));
  }
  void reset_map_sprites() override { map_sprite_registry().clear(); }
  void forget_team_map_sprites(std::string_view team_nid) override { map_sprite_registry().forget_team(team_nid); }

 private:
  std::shared_ptr<EventManager*> events_made_;
};

// The model's view of the engine image registry.
class SpriteImages final : public EngineImages {
 public:
  Surface get(std::string_view name) const override { return sprites().get(name, ""); }
  Surface make_translucent(const Surface& image, double t) const override { return image_mods::make_translucent(image, t); }
};

}  // namespace

void wire_engine() {
  // The interpreter starts before anything wired here is made, so it ends
  // after them: the equations and script components it holds objects of
  // are let go while it still runs.
  program_interpreter();
  install_sprite_service(&sprites);
  register_transition_states(game().state_registry());
  register_battle_states(game().state_registry(), game(),
                         [](const NID& level_nid) { return level_event_songs(db(), level_nid); });
  register_turnwheel_states(game().state_registry(), game());
  register_minimap_states(game().state_registry(), game());
  register_menu_states(game().state_registry(), game());
  register_prep_states(game().state_registry(), game());
  register_info_states(game().state_registry(), game());
  register_title_states(game().state_registry(), game());
  register_credit_states(game().state_registry(), game());
  register_growth_states(game().state_registry(), game());
  register_card_states(game().state_registry(), game());
  register_input_states(game().state_registry(), game());
  register_party_transfer_states(game().state_registry(), game());
  // The support room replays its conversations as mock events.
  register_base_states(game().state_registry(), game(),
                       [](MemoryObjects& objects, const std::string& name, const std::vector<const EventPrefab*>& events,
                          const std::function<std::unique_ptr<PanoramaBackground>()>& make_background) {
                         auto replays = std::make_shared<MockEventList>();
                         for (const EventPrefab* prefab : events) {
                           auto replay = std::make_shared<MockEvent>(name, *prefab);
                           replay->background = make_background();
                           replays->push_back(std::move(replay));
                         }
                         objects.set<MockEventList>("mock_events", std::move(replays));
                       });
  register_shop_states(game().state_registry(), game());
  register_manage_states(game().state_registry(), game());
  register_dialog_log_states(game().state_registry(), []() -> BacklogView* {
    return game().dialog_log ? game().dialog_log->view() : nullptr;
  });
  // The game's events are the manager the factory made last, unless
  // something else has taken their place since.
  auto events_made = std::make_shared<EventManager*>(nullptr);
  auto running_events = [events_made]() -> EventManager* {
    return *events_made && game().events.get() == *events_made ? *events_made : nullptr;
  };
  register_event_states(game().state_registry(), game(), running_events);
  register_debug_states(game().state_registry(), game(), running_events);
  register_mock_event_states(game().state_registry(), game());
  register_overworld_states(game().state_registry(), game(),
                            {[running_events](const EventTrigger& record, std::string_view level_nid) {
                               EventManager* manager = running_events();
                               return manager && manager->should_trigger(record, level_nid);
                             },
                             [running_events](const EventTrigger& record, std::string_view level_nid) {
                               EventManager* manager = running_events();
                               return manager && manager->trigger(record, level_nid);
                             }});
  // Code-flavoured event scripts run in the interpreter.
  install_code_script_engine(make_python_code_script_engine(running_events));
  // One-off events (a dropped item's give_item) run in the event manager;
  // a game whose events are not the manager's gives the item at once.
  install_script_event_starter([running_events](std::string_view name, std::string_view script,
                                                const EventTrigger& trigger) {
    EventManager* manager = running_events();
    if (manager) manager->_add_event_from_script(name, script, trigger);
    return manager != nullptr;
  });
  register_native_components();
  register_game_save_types(game().save_types());
  ActionRegistry& actions = game().action_registry();
  actions = ActionRegistry();
  register_engine_actions(actions);
  install_controller_factory(std::make_unique<EngineControllers>(events_made));
  // Battle animations are chosen, built and kept by one registry, emptied
  // at every start and whenever a project loads (its records go with it).
  const auto fresh_battle_animations = [] {
    install_battle_animation_maker(std::make_unique<BattleAnimRegistry>(
        resources(), [](const std::string& team) -> std::optional<std::string> {
          const auto* held = game().teams.find(team);
          return held && *held ? (*held)->combat_variant_palette : std::nullopt;
        }));
  };
  fresh_battle_animations();
  db().add_load_hook(fresh_battle_animations);
  // Every combat starts here: fought on the map, at once when skipped; a
  // duel needs both sides' battle animations.
  // The duel holds a fall back while a combat death event waits for it.
  game().interaction = std::make_unique<CombatStart>(
      game(),
      [](UnitObject& unit, ItemObject* item, int distance) {
        const auto anim = battle_animation_maker().get_battle_anim(unit, item, distance);
        if (anim) anim->reset_unit();
        return anim != nullptr;
      },
      [running_events](GameState& g, const std::shared_ptr<UnitObject>& attacker,
                       const std::shared_ptr<ItemObject>& item, const std::shared_ptr<UnitObject>& defender,
                       const EngageOptions& options, const CombatFlags& flags) -> std::unique_ptr<CombatController> {
        auto duel = std::make_unique<AnimationCombat>(
            g, attacker, item, defender, defender ? defender->get_weapon() : nullptr, options.script,
            options.total_rounds, flags.arena_combat, [running_events](const EventTrigger& trigger) {
              EventManager* manager = running_events();
              return manager && manager->should_trigger(trigger);
            });
        duel->flags = flags;
        return duel;
      });
  // A partial chapter clean-up sets carried units down through the logged drop.
  install_chapter_drop([](GameState& g, UnitObject& carrier, UnitObject& carried, Point pos) {
    auto held_carrier = g.get_unit(carrier.nid);
    auto held_carried = g.get_unit(carried.nid);
    if (held_carrier && held_carried) action::apply(std::make_shared<Drop>(held_carrier, held_carried, pos));
  });
  install_current_tilemap_size([]() -> std::optional<TileSize> {
    const TileMapObject* map = game().tilemap();
    if (!map) return std::nullopt;
    return TileSize{map->width, map->height};
  });
  engine::set_platform_settings(settings_platform_view());

  ResourceSeams& seams = resource_seams();
  seams.image_loader = &load_slot_image;
  seams.image_saver = &save_slot_image;
  seams.custom_sprite_loader = [](const SpritePaths& custom_sprites) {
    reset_sprites().load_sprites(custom_sprites);
  };
  install_component_module_runner(seams);
  install_script_bridge();
  // Equations compile at every database load, and once now from whatever
  // the database holds; QV_EQUATIONS=reference runs them all in the
  // interpreter (to compare both paths on a project).
  const char* paths = std::getenv("QV_EQUATIONS");
  equations::set_paths(paths && std::string_view(paths) == "reference" ? equations::Paths::ReferenceOnly
                                                                       : equations::Paths::Native);
  db().add_load_hook([] { equations::clear(); });
  equations::clear();
  // The combat figures of the rules; a project without a doubling margin
  // is told once per load that nobody doubles.
  install_combat_calcs(std::make_unique<CombatFigures>());
  db().add_load_hook([] { warn_without_doubling_margin(db()); });
  // Units draw through the map presentation's sprites; sprites built from
  // an earlier project's resources go with it.
  install_map_unit_sprites();
  install_unit_sprite_context(std::make_shared<GameUnitSpriteContext>());
  install_health_bar_factory([](const UnitObject& unit) { return std::make_unique<hud::MapHealthBar>(unit); });
  menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
  db().add_load_hook([] { map_sprite_registry().clear(); });
  // The cross-save stores follow the loaded game's `game_nid`; every unit
  // registered is remembered there as met.
  db().add_load_hook([] {
    achievements::reset();
    persistent_records::reset();
  });
  install_unit_registered_hook([](const NID& nid) { RECORDS().mark_unit_as_loaded(nid); });
  install_cross_save_checkpoint([] { RECORDS().flush(); });
  // Both stores are read once under the default game nid before any
  // project loads.
  RECORDS();
  ACHIEVEMENTS();
  install_engine_images(std::make_shared<SpriteImages>());
  // The help boxes ask the item hooks through the game's objects.
  set_help_queries(std::make_shared<GameHelpQueries>());
  // Stored events parse their scripts and legacy commands through the event
  // layer; every event command gets its implementation (or its stand-in).
  install_event_script_seams();
  // Menu and help texts fill their brace placeholders from the game.
  set_text_evaluator([](std::string_view text, const ValueDict& args) {
    Value local_args(args);
    const TextEvaluator evaluator({}, &game(), nullptr, nullptr, std::nullopt, &local_args);
    return evaluator._evaluate_all(text);
  });
  // Help boxes and menus type through the event layer's text box.
  install_dialog_maker();
  reset_catalog();
  register_event_commands(get_catalog());
}

driver::DrawingSetup drawing_setup() {
  return {[] { sprites().load_images(); }, [] { load_fonts(); }, [] { animation_counters().reset(); }};
}

}  // namespace qv::startup
