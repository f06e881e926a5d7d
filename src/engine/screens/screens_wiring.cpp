/*
 * Connects the screens to a game in three steps: state classes go into its registry, a battle
 * animation registry is installed, and the combat start is given its two callbacks. The callbacks
 * built here capture the game by reference, so it must outlive them. The hooks arrive by value and
 * are moved out piece by piece, each member to the one step that uses it.
 */
#include "engine/screens/screens_wiring.h"

#include <memory>
#include <optional>
#include <string>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/game/game_state.h"
#include "engine/screens/base/base_registration.h"
#include "engine/screens/battle/battle_registration.h"
#include "engine/screens/cards/card_registration.h"
#include "engine/screens/combat/animation_combat.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/screens/combat/interaction.h"
#include "engine/screens/credits/credit_registration.h"
#include "engine/screens/growth/growth_registration.h"
#include "engine/screens/info/info_screen_registration.h"
#include "engine/screens/input/input_registration.h"
#include "engine/screens/manage/manage_registration.h"
#include "engine/screens/settings/settings_registration.h"
#include "engine/screens/minimap/minimap_state.h"
#include "engine/screens/party_transfer/party_transfer_registration.h"
#include "engine/screens/prep/prep_registration.h"
#include "engine/screens/shop/shop_registration.h"
#include "engine/screens/title/title_registration.h"
#include "engine/screens/turnwheel/turnwheel_state.h"

namespace qv {
namespace {

// Takes the hooks by reference and moves out the songs, the warm-up and the support replays. The
// death_event_waits member is left untouched, because wire_screens() still hands it to the combat
// start afterwards.
void register_screen_families(GameState& game, ScreenEventHooks& hooks) {
  StateRegistry& registry = game.state_registry();
  register_battle_states(registry, game, std::move(hooks.level_songs), std::move(hooks.level_warm_up));
  register_turnwheel_states(registry, game);
  register_minimap_states(registry, game);
  register_settings_states(registry, game);
  register_prep_states(registry, game);
  register_info_states(registry, game);
  register_title_states(registry, game);
  register_credit_states(registry, game);
  register_growth_states(registry, game);
  register_card_states(registry, game);
  register_input_states(registry, game);
  register_party_transfer_states(registry, game);
  register_base_states(registry, game, std::move(hooks.support_replays));
  register_shop_states(registry, game);
  register_manage_states(registry, game);
}

// Battle animations are chosen, built and kept by one registry, emptied at
// every start and whenever a project loads (its records go with it).
void wire_battle_animations(GameState& game) {
  // Each run installs a newly made registry, so nothing held by the previous one carries over into
  // the next project's records.
  const auto fresh_battle_animations = [&game] {
    install_battle_animation_maker(std::make_unique<BattleAnimRegistry>(
        game.services(), [&game](const std::string& team) -> std::optional<std::string> {
          // The lookup can miss, or find an empty pointer; both give no palette instead of a
          // dereference of null.
          const auto* held = game.teams.find(team);
          return held && *held ? (*held)->combat_variant_palette : std::nullopt;
        }));
  };
  // Run once by hand so that a registry exists before the first load, then again through the load
  // hook.
  fresh_battle_animations();
  game.services().database().add_load_hook(fresh_battle_animations);
}

// Every combat starts here: fought on the map, at once when skipped; a duel
// needs both sides' battle animations.
void wire_combat_start(GameState& game, std::function<bool(const EventTrigger&)> death_event_waits) {
  game.interaction = std::make_unique<CombatStart>(
      game,
      [](UnitObject& unit, ItemObject* item, int distance) {
        // Answers whether this side has an animation for the item at this distance. The one
        // fetched for the test is put through reset_unit() and not handed on to the duel.
        const auto anim = battle_animation_maker().get_battle_anim(unit, item, distance);
        if (anim) anim->reset_unit();
        return anim != nullptr;
      },
      [death_event_waits = std::move(death_event_waits)](
          GameState& g, const std::shared_ptr<UnitObject>& attacker, const std::shared_ptr<ItemObject>& item,
          const std::shared_ptr<UnitObject>& defender, const EngageOptions& options,
          const CombatFlags& flags) -> std::unique_ptr<CombatController> {
        // A fight may have no defender, in which case the defending weapon is null too. The flags
        // are assigned after construction, so arena_combat is also passed as an argument for the
        // constructor to see.
        auto duel = std::make_unique<AnimationCombat>(g, attacker, item, defender,
                                                      defender ? defender->get_weapon() : nullptr, options.script,
                                                      options.total_rounds, flags.arena_combat, death_event_waits);
        duel->flags = flags;
        return duel;
      });
}

}  // namespace

void wire_screens(GameState& game, ScreenEventHooks hooks) {
  register_screen_families(game, hooks);
  wire_battle_animations(game);
  wire_combat_start(game, std::move(hooks.death_event_waits));
}

}  // namespace qv
