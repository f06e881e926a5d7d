/*
 * Starts a new game in the picked slot, directly or by way of the overwrite question. Both ways
 * run start_new_game_in(), which finishes the save before it relabels the banners, and both leave
 * the shared slot menu under "title_menu" for the screen that follows.
 */
#include "engine/screens/title/title_new_state.h"

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/save_writer.h"
#include "engine/menus/title_menus.h"
#include "engine/screens/title/build_new_game.h"
#include "engine/sound/sound_thread.h"

namespace qv {

void start_new_game_in(GameContext& context, menus::ChapterSelect* slot_menu, int slot) {
  build_new_game(context, slot);
  // The slot is looked at again only after the pending saves are done; sooner, the banners could
  // still show the old contents.
  wait_for_saves();
  // Only the chosen slot (and its restart copy) was written.
  check_save_slot(slot);
  if (!slot_menu) return;
  auto [names, colours] = get_save_title(SAVE_SLOTS());
  // Stops at the shorter of the two lists, so a menu with fewer rows than slots is not written
  // past its end.
  for (std::size_t i = 0; i < names.size() && static_cast<int>(i) < slot_menu->num_options(); ++i)
    slot_menu->set_text(static_cast<int>(i), names[i]);
  slot_menu->set_colors(colours);
}

void TitleNewState::select(int index) {
  if (index < 0 || index >= static_cast<int>(slots_.size())) return;
  if (slots_[static_cast<std::size_t>(index)].kind) {
    context_.services().sound().play_sfx("Select 1");
    context_.memory().set_item("option_owner", Value(static_cast<std::int64_t>(index)));
    objects_.set("title_menu", slot_menu_);
    context_.state().change("title_new_child");
    return;
  }
  context_.services().sound().play_sfx("Save");
  start_new_game_in(context_, slot_menu_.get(), index);
  objects_.set("title_menu", slot_menu_);
  context_.state().change("title_wait");
}

void TitleNewState::back() {
  // Looked up before back() changes what lies below. With title_main, title_mode and title_new
  // stacked, the two back() calls lead to title_main.
  const State* below = context_.state().get_prev_state();
  context_.state().back();
  if (below && below->name() == "title_mode") context_.state().back();
}

}  // namespace qv
