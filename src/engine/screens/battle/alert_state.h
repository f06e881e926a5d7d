#pragma once
// AlertState ("alert"): shows the newest of the game's alerts until it
// times out or a button dismisses it (not in its first moments), then
// removes it and pops. One state is pushed for each alert queued, so the
// newest shows first. The screen below stays drawn.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/state.h"
#include "engine/hud/banner.h"

namespace qv {

class GameContext;

class AlertState final : public State {
 public:
  AlertState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

 private:
  // The banner of the newest alert, made when it first shows.
  Banner* newest();
  void close();

  GameContext& game_context_;
  std::optional<Banner> banner_;
  bool closed_ = false;
};

}  // namespace qv
