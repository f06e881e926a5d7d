#include "engine/screens/title/title_registration.h"

#include "engine/core/memory_objects.h"
#include "engine/screens/screen_registration.h"
#include "engine/screens/title/title_all_saves_state.h"
#include "engine/screens/title/title_extras_state.h"
#include "engine/screens/title/title_load_state.h"
#include "engine/screens/title/title_main_state.h"
#include "engine/screens/title/title_mode_state.h"
#include "engine/screens/title/title_new_child_state.h"
#include "engine/screens/title/title_new_state.h"
#include "engine/screens/title/title_restart_state.h"
#include "engine/screens/title/title_start_state.h"
#include "engine/screens/title/title_wait_state.h"

namespace qv {

void register_title_states(StateRegistry& registry, GameContext& context, std::shared_ptr<MemoryObjects> objects) {
  register_screen<TitleStartState>(registry, "TitleStartState", context, objects);
  register_screen<TitleMainState>(registry, "TitleMainState", context, objects);
  register_screen<TitleModeState>(registry, "TitleModeState", context, objects);
  register_screen<TitleNewState>(registry, "TitleNewState", context, objects);
  register_screen<TitleNewChildState>(registry, "TitleNewChildState", context, objects);
  register_screen<TitleLoadState>(registry, "TitleLoadState", context, objects);
  register_screen<TitleRestartState>(registry, "TitleRestartState", context, objects);
  register_screen<TitleAllSavesState>(registry, "TitleAllSavesState", context, objects);
  register_screen<TitleExtrasState>(registry, "TitleExtrasState", context, objects);
  register_screen<TitleWaitState>(registry, "TitleWaitState", context, objects);
}

}  // namespace qv
