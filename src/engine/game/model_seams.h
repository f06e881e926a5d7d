#pragma once
// The model's replaceable parts, held in one place. Start-up installs the
// engine's own through the install_* function beside each part's interface
// (install_combat_calcs, install_controller_factory, ...); a part left
// empty is that function's stand-in, made when first asked for. Assigning a
// default-made ModelSeams puts every part back at once, which the test
// harness does before each test.

#include <functional>
#include <memory>

#include "engine/actions/action_runner.h"
#include "engine/game/chapter_drop.h"
#include "engine/game/services.h"
#include "engine/objects/unit_sprite.h"
#include "engine/rules/equations.h"
#include "utilities/types.h"

namespace qv {

class BattleAnimationMaker;
class CueQueue;
class GameState;
class CombatCalcs;
class ConditionEvaluator;
class ControllerFactory;
class ConvoyParty;
class ItemMover;
class SupportChanges;

// Plays the game's cues through the presentation and empties the queue;
// the map layer installs it (wire_map).
using CuePlayer = std::function<void(GameState&, CueQueue&)>;

struct ModelSeams {
  ModelSeams();
  ~ModelSeams();
  ModelSeams(ModelSeams&&) noexcept;
  ModelSeams& operator=(ModelSeams&&) noexcept;

  std::unique_ptr<ControllerFactory> controller_factory;
  std::unique_ptr<CombatCalcs> combat_calcs;
  std::unique_ptr<ConditionEvaluator> condition_evaluator;
  std::unique_ptr<Parser> equation_parser;
  std::unique_ptr<EquationBackEnd> equation_back_end;
  equations::Paths equation_paths = equations::Paths::Native;
  std::unique_ptr<BattleAnimationMaker> battle_animation_maker;
  std::shared_ptr<SupportChanges> support_changes;
  std::shared_ptr<ConvoyParty> convoy_party;
  std::shared_ptr<ItemMover> item_mover;
  action::UnitRecalculation unit_recalculation;
  UnitSpriteFactory unit_sprite_factory;
  ChapterDrop chapter_drop;
  std::function<void(const NID&)> unit_registered_hook;
  std::function<void()> cross_save_checkpoint;
  CuePlayer cue_player;
  // The program's services, as the game object hands them out; the sprite
  // registry's accessor is installed from above (install_sprite_service).
  Services services;
};

ModelSeams& model_seams();

}  // namespace qv
