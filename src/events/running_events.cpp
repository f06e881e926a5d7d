#include "events/running_events.h"

#include "events/event_manager.h"

namespace qv {

std::unique_ptr<EventManager> RunningEvents::make_manager(GameState& game) {
  auto manager = std::make_unique<EventManager>(game);
  // A fresh cell: the manager made before keeps emptying only its own.
  current_ = std::make_shared<EventManager*>(manager.get());
  manager->running_slot_ = current_;
  return manager;
}

}  // namespace qv
