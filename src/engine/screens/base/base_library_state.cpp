/*
 * Lets the player browse unlocked lore, with a menu of entries on one side and the current entry's
 * pages in display_. build_shelf supplies the rows, a header flag for each and the list of
 * categories; start turns these into the menu and shows the current entry. After that, moves of
 * the cursor go through show_current so that the display follows the menu. The guide has its own
 * build_shelf, which gives a flat list under one category.
 */
#include "engine/screens/base/base_library_state.h"

#include <algorithm>

#include "data/database/lore.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/choice_menu.h"
#include "engine/screens/base/base_background.h"
#include "engine/screens/base/lore_shelf.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

// Gives null when the current value holds something other than a lore pointer. Header rows carry a
// lore pointer too, so this does not tell them apart from entries.
const Lore* lore_of(const menus::Simple& menu) {
  const MenuValue value = menu.get_current();
  const auto* lore = std::get_if<const Lore*>(&value);
  return lore ? *lore : nullptr;
}

}  // namespace

BaseLibraryState::BaseLibraryState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects), display_(context.game_state()) {}

BaseLibraryState::~BaseLibraryState() = default;

BaseLibraryState::Shelf BaseLibraryState::build_shelf() const {
  std::vector<const Lore*> entries = unlocked_lore(context_.game_state(), LoreShelf::LIBRARY);
  // Brings equal categories together, which the header test below relies on, and keeps the given
  // order inside each category.
  std::ranges::stable_sort(entries, {}, [](const Lore* lore) { return lore->category; });
  Shelf shelf;
  for (const Lore* lore : entries) {
    // The first entry of a category goes in twice, once as the header and once as itself. Entries
    // A1, A2, B1 become rows A1, A1, A2, B1, B1 with headers true, false, false, true, false.
    if (shelf.categories.empty() || shelf.categories.back() != lore->category) {
      shelf.categories.push_back(lore->category);
      shelf.options.push_back(lore);
      shelf.headers.push_back(true);
    }
    shelf.options.push_back(lore);
    shelf.headers.push_back(false);
  }
  return shelf;
}

BaseLibraryState::Shelf BaseGuideState::build_shelf() const {
  Shelf shelf;
  shelf.options = unlocked_lore(context_.game_state(), LoreShelf::GUIDE);
  shelf.headers.assign(shelf.options.size(), false);
  shelf.categories = {"Guide"};
  return shelf;
}

HookResult BaseLibraryState::start() {
  // Tests for the key and not the pointer, so a null backdrop stored earlier is taken as it is and
  // draw skips it.
  bg_ = objects_.contains("base_bg") ? objects_.get<PanoramaBackground>("base_bg")
                                     : base_background(context_.game_state(), objects_);
  const Shelf shelf = build_shelf();
  categories_ = shelf.categories;
  build_menu(shelf);
  show_current();
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

void BaseLibraryState::build_menu(const Shelf& shelf) {
  MenuValues values(shelf.options.begin(), shelf.options.end());
  menu_ = std::make_unique<menus::Choice>(context_.game_state(), nullptr, values, menus::MenuPlacement::at(12, 4),
                                          std::string("menu_bg_brown"));
  menu_->shimmer = 3;
  menu_->gem = menus::Gem::BROWN;
  menu_->set_limit(ROWS);
  menu_->set_hard_limit(true);
  // The flags match the rows by position, so headers and options must keep the same length and
  // order.
  menu_->set_ignore(shelf.headers);
}

void BaseLibraryState::show_current() {
  if (const Lore* lore = lore_of(*menu_)) display_.update_entry(lore->nid);
}

void BaseLibraryState::jump_category(int step) {
  const Lore* current = lore_of(*menu_);
  if (!current || categories_.empty()) return;
  const auto at = std::ranges::find(categories_, current->category) - categories_.begin();
  const auto count = static_cast<std::ptrdiff_t>(categories_.size());
  // C++ keeps the sign of a remainder, so count is added before the second one. With 3 categories,
  // stepping -1 from 0 gives -1, then 2, the last category; stepping 1 from 2 gives 0.
  const std::string& target = categories_[static_cast<std::size_t>(((at + step) % count + count) % count)];
  for (int i = 0; i < menu_->num_options(); ++i) {
    const MenuValue value = menu_->option(i).get();
    const auto* lore = std::get_if<const Lore*>(&value);
    // The header shares its category with the entries below it, so the ignore test is what makes
    // the jump land on the first real entry. In the example rows of build_shelf, a jump to B stops
    // at row 4, not 3.
    if (!menu_->option(i).ignore && lore && *lore && (*lore)->category == target) {
      menu_->move_to(i);
      break;
    }
  }
  show_current();
}

HookResult BaseLibraryState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult BaseLibraryState::take_input(std::string_view event) {
  SoundController& sound = context_.services().sound();
  const bool first_push = fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  menu_->handle_mouse();
  // The mouse may have moved the cursor, so the display is brought up to date before a page turn
  // below can act on it.
  show_current();
  const auto due = [&](std::string_view d) { return std::ranges::find(directions, d) != directions.end(); };
  // Vertical moves win over page turns when both are due in one frame, and DOWN wins over UP.
  if (due("DOWN") || due("UP")) {
    if (due("DOWN") ? menu_->move_down(first_push) : menu_->move_up(first_push)) sound.play_sfx("Select 6");
    show_current();
  } else if (due("RIGHT") || due("LEFT")) {
    if (due("RIGHT") ? display_.page_right() : display_.page_left()) sound.play_sfx("Status_Page_Change");
  }
  if (event == "BACK") {
    sound.play_sfx("Select 4");
    context_.state().change("transition_pop");
  } else if (event == "SELECT") {
    // The sound depends on the result, so a SELECT that turns no page is silent.
    if (display_.page_right(true)) sound.play_sfx("Status_Page_Change");
  } else if (event == "AUX") {
    sound.play_sfx("Info");
    jump_category(1);
  } else if (event == "INFO") {
    jump_category(-1);
  }
  return HookResult::None;
}

HookResult BaseLibraryState::update() {
  menu_->update();
  return HookResult::None;
}

Surface BaseLibraryState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  display_.draw(surface);
  return surface;
}

}  // namespace qv
