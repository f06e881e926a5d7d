#include "engine/screens/credits/credit_registration.h"

#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/screens/screen_registration.h"
#include "engine/screens/credits/credit_state.h"

namespace qv {

void register_credit_states(StateRegistry& registry, GameContext& context, std::shared_ptr<MemoryObjects> objects) {
  register_screen<CreditState>(registry, "CreditState", context, std::move(objects));
}

}  // namespace qv
