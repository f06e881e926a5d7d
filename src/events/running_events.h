#pragma once
// The event manager the game runs: the one made last for the game's
// events, for as long as it lives. The event, debug and overworld screens,
// code-flavoured scripts and the duel's death check ask it. When the game's
// events are replaced (a test's recorder, a game cleared), the manager goes
// and the slot answers null.

#include <memory>

namespace qv {

class EventManager;
class GameState;

class RunningEvents {
 public:
  // The running manager, or null.
  EventManager* get() const { return current_ ? *current_ : nullptr; }
  // Makes the game's event manager; it holds this slot until it goes or a
  // later one is made.
  std::unique_ptr<EventManager> make_manager(GameState& game);

 private:
  // Shared with the manager that holds it, which empties it as it goes.
  std::shared_ptr<EventManager*> current_;
};

}  // namespace qv
