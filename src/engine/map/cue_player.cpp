/*
 * Takes the queued cues in turn and lets std::visit pick the CueVisitor overload for each, which
 * forwards it to the context's state stack or sound service.
 */
#include "engine/map/cue_player.h"

#include <variant>

#include "engine/core/state_machine.h"
#include "engine/game/cues.h"
#include "engine/game/game_context.h"
#include "engine/sound/sound_controller.h"

namespace qv {

namespace {

// std::visit needs an overload for each kind of cue, so a new kind without one fails to compile.
struct CueVisitor {
  GameContext& context;

  void operator()(const cue::PushScreen& push) const { context.state().change(push.name); }
  void operator()(const cue::PopScreen&) const { context.state().back(); }
  void operator()(const cue::ClearScreens&) const { context.state().clear(); }
  void operator()(const cue::PlaySfx& play) const { context.sound().play_sfx(play.nid); }
  void operator()(const cue::StopSfx& stop) const { context.sound().stop_sfx(stop.nid); }
};

}  // namespace

void play_cues(GameContext& context, CueQueue& cues) {
  cues.drain([&context](const Cue& cue) { std::visit(CueVisitor{context}, cue); });
}

}  // namespace qv
