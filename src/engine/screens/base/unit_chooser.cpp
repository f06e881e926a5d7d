/*
 * Runs a screen for picking one unit: start builds the table, begin puts the cursor back, and
 * input, update and drawing then work on that table. The unit list, the table and the grey flags
 * share one order, so an index means the same unit in each. The choice leaves through the game
 * memory, written before the fade is requested. Derived screens supply the fallback backdrop, the
 * legend's word and the item box.
 */
#include "engine/screens/base/unit_chooser.h"

#include <algorithm>
#include <utility>

#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_value.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kLayout{4, 3};  // visible rows, columns
constexpr engine::Point kMenuAt{6, 0};
constexpr engine::Point kLegendAt{130, 89};
constexpr engine::Rect kSelectButton{0, 66, 14, 13};

}  // namespace

UnitChooser::UnitChooser(std::string name, GameContext& context, MemoryObjects& objects, Choice choice)
    : ManageScreen(std::move(name), context, objects), choice_(std::move(choice)) {}

UnitChooser::~UnitChooser() = default;

HookResult UnitChooser::start() {
  GameState& g = game_context_.game_state();
  fluid_ = FluidScroll();
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  if (!bg_) bg_ = fallback_background();
  units_ = manage_units(g);
  menu_ = std::make_shared<menus::Table>(g, nullptr, object_values(units_), kLayout,
                                         menus::MenuPlacement::at(kMenuAt.x, kMenuAt.y));
  menu_->set_mode("unit");
  quick_disp_ = legend(legend_text());
  game_context_.state().change("transition_in");
  return HookResult::Repeat;
}

// Needs the table that start makes. The flags are kept here as well because begin consults them
// before moving the cursor.
void UnitChooser::grey(const std::vector<bool>& greyed) {
  menu_->set_ignore(greyed);
  greyed_ = greyed;
}

HookResult UnitChooser::begin() {
  ManageScreen::begin();
  if (const auto unit = unit_from_memory(game_context_.game_state(), "current_unit")) {
    const auto at = std::ranges::find(units_, unit);
    const auto index = static_cast<std::size_t>(at - units_.begin());
    // A unit no longer in the table leaves the cursor alone. Flags may be fewer than units, or
    // absent if grey was never called; a unit without a flag counts as selectable.
    if (at != units_.end() && !(index < greyed_.size() && greyed_[index]))
      menu_->move_to(static_cast<int>(index));
  }
  // Cleared once used, so a later begin does not jump to an outdated unit.
  game_context_.memory().set_item("current_unit", Value());
  return HookResult::None;
}

std::shared_ptr<UnitObject> UnitChooser::current_unit() const {
  const MenuValue value = menu_->get_current();
  // The table's current value is a variant; anything but a unit gives null, which SELECT and INFO
  // test for.
  const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value);
  return unit ? *unit : nullptr;
}

HookResult UnitChooser::take_input(std::string_view event) {
  menu_->handle_mouse();
  const bool pushed = fluid_.update();
  for (const std::string& direction : fluid_.get_directions()) {
    const bool first = choice_.own_first_push ? game_context_.services().input().just_pressed(direction) : pushed;
    bool moved = false;
    if (direction == "DOWN") moved = menu_->move_down(first);
    else if (direction == "UP") moved = menu_->move_up(first);
    else if (direction == "LEFT") moved = menu_->move_left(first);
    else if (direction == "RIGHT") moved = menu_->move_right(first);
    if (moved) game_context_.sound().play_sfx("Select 5");
  }

  // Read after the moves, so a button pressed in the same frame acts on the unit the cursor has
  // just reached.
  const auto unit = current_unit();
  Value& memory = game_context_.memory();
  if (event == "SELECT" && unit) {
    game_context_.sound().play_sfx("Select 1");
    memory.set_item("current_unit", unit->memo_key());
    memory.set_item("next_state", Value(choice_.next_state));
    game_context_.state().change("transition_to");
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    game_context_.state().change("transition_pop");
  } else if (event == "INFO" && unit) {
    game_context_.sound().play_sfx("Select 1");
    if (choice_.info_scrolls_table) open_info(*unit, units_);
    else open_info(*unit);
  }
  return HookResult::None;
}

Surface UnitChooser::legend(const std::string& text) const {
  const Surface button = engine::subsurface(game_context_.services().sprites().get("buttons", ""), kSelectButton);
  // The text starts at x 30, so the fixed 49 leaves 19 pixels to its right.
  Surface window = create_base_surf(49 + text_width("text", text), 24, "menu_bg_brown");
  // Only the window turns translucent; the button and text are drawn afterwards and stay opaque.
  window = image_mods::make_translucent(window, 0.1);
  // Centres the button on x 12 with its bottom at y 18: at 14 by 13 it lands at (5, 5).
  if (button) engine::blit(window, button, {12 - button.get_width() / 2, 18 - button.get_height()});
  render_text(window, {"text"}, {text}, {}, {30, 3});
  return window;
}

HookResult UnitChooser::update() {
  menu_->update();
  return HookResult::None;
}

Surface UnitChooser::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  draw_unit_box(surface);
  if (quick_disp_) engine::blit(surface, quick_disp_, kLegendAt);
  return surface;
}

}  // namespace qv
