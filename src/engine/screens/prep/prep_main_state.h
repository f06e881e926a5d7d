#pragma once
// PrepMainState ("prep_main"): the preparation menu over the battle map
// that an event's `prep` opens. From it the player picks units, manages
// items, arranges the formation, changes the options, saves and runs the
// project's extra entries; "Fight" checks the deployment and closes the
// menu, and the paused event goes on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"
#include "engine/graphics/sprites/sprite_background.h"

namespace qv {

class GameContext;
class GameState;

namespace menus {
class Choice;
}

class PrepMainState : public MapState {
 public:
  // The entries in menu order, with their greyed-out flags and events.
  struct Options {
    std::vector<std::string> names;
    std::vector<bool> disabled;
    std::vector<std::optional<std::string>> events;
  };

  PrepMainState(std::string name, GameContext& context);
  ~PrepMainState() override;

  static Options populate_options(GameState& game);
  // The banner that refuses "Fight", or nothing when the deployment will do.
  static std::optional<std::string> deployment_refusal(GameState& game);
  // The deployment check of "Fight": a refusal plays "Select 4" and shows
  // its banner through "alert". Answers whether the battle may begin.
  static bool check_deployment(GameState& game);
  // Starts every stored event of the level, or global, whose nid or name
  // is `event`.
  static void start_option_events(GameState& game, const std::optional<std::string>& event);
  // The "_prep_music" song fades in when one is set.
  static void fade_in_prep_music(GameState& game);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Null once the menu is leaving.
  menus::Choice* menu() const { return menu_.get(); }
  bool leaving() const { return fade_out_; }

 protected:
  // The entries this screen shows; the compact map menu has its own.
  virtual Options options();
  // The engine time "Fight" was accepted at.
  std::int64_t closing_since() const { return last_update_; }
  void _prep_start();
  void create_background();
  void leave();
  GameContext& game_context() { return game_context_; }

 private:
  void choose(const std::string& entry, int index);

  GameContext& game_context_;
  std::shared_ptr<SpriteBackground> bg_;
  std::shared_ptr<menus::Choice> menu_;
  std::vector<std::optional<std::string>> events_on_option_select_;
  bool fade_out_ = false;
  std::int64_t last_update_ = 0;
};

}  // namespace qv
