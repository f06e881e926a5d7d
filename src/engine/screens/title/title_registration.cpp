/*
 * Ties eleven title screen classes to string keys in the state registry, all through one template
 * and with one shared game context. The keys are the class names, not the names such as
 * "title_start" that the screens pass to change(). TitleSaveState is entered once although it
 * serves both "title_save" and "in_chapter_save"; it tells them apart by its own name().
 */
#include "engine/screens/title/title_registration.h"

#include "engine/screens/screen_registration.h"
#include "engine/screens/title/title_all_saves_state.h"
#include "engine/screens/title/title_extras_state.h"
#include "engine/screens/title/title_load_state.h"
#include "engine/screens/title/title_main_state.h"
#include "engine/screens/title/title_mode_state.h"
#include "engine/screens/title/title_new_child_state.h"
#include "engine/screens/title/title_new_state.h"
#include "engine/screens/title/title_restart_state.h"
#include "engine/screens/title/title_save_state.h"
#include "engine/screens/title/title_start_state.h"
#include "engine/screens/title/title_wait_state.h"

namespace qv {

// The context goes in by reference, and the screens shown here keep that reference as a member, so
// it has to outlive them.
void register_title_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<TitleStartState>(registry, "TitleStartState", context);
  register_object_screen<TitleMainState>(registry, "TitleMainState", context);
  register_object_screen<TitleModeState>(registry, "TitleModeState", context);
  register_object_screen<TitleNewState>(registry, "TitleNewState", context);
  register_object_screen<TitleNewChildState>(registry, "TitleNewChildState", context);
  register_object_screen<TitleLoadState>(registry, "TitleLoadState", context);
  register_object_screen<TitleRestartState>(registry, "TitleRestartState", context);
  register_object_screen<TitleAllSavesState>(registry, "TitleAllSavesState", context);
  register_object_screen<TitleExtrasState>(registry, "TitleExtrasState", context);
  register_object_screen<TitleWaitState>(registry, "TitleWaitState", context);
  register_object_screen<TitleSaveState>(registry, "TitleSaveState", context);
}

}  // namespace qv
