/*
 * Lets the player pick a unit from a table and sends the choice on through the memory's
 * "current_unit". `start` lists the units, builds the table and backdrop and puts both in the
 * shared objects; `take_input` writes the chosen unit and changes state, and `begin` reads the key
 * back on return to place the cursor. The item box follows the cursor because `draw` asks the
 * table for its current entry each time.
 */
#include "engine/screens/manage/prep_manage_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/prep/prep_funcs.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

// Areas of the "buttons" sheet, as x, y, width and height.
constexpr engine::Rect kSelectButton{0, 66, 14, 13};
constexpr engine::Rect kStartButton{0, 165, 33, 9};

}  // namespace

PrepManageState::PrepManageState(std::string name, GameContext& context, MemoryObjects& objects)
    : ManageScreen(std::move(name), context, objects) {}

PrepManageState::~PrepManageState() = default;

HookResult PrepManageState::start() {
  GameState& g = game_context_.game_state();
  fluid_ = FluidScroll();
  units_ = manage_units(g);
  // Row i of the table is `units_[i]`; `begin` relies on this to turn a place in the list into a
  // cursor row.
  menu_ = std::make_shared<menus::Table>(g, nullptr, object_values(units_), std::pair{4, 3},
                                         menus::MenuPlacement::at(6, 0));
  menu_->set_mode(is_base() ? "unit" : "prep_manage");
  quick_disp_ = create_quick_disp();
  // The base brings its own backdrop; without one, or in the preparation, the rune background is
  // used.
  bg_ = is_base() ? objects_.get<PanoramaBackground>("base_bg") : nullptr;
  if (!bg_) bg_ = rune_background(game_context_.services().resources());
  objects_.set<PanoramaBackground>("prep_bg", bg_);
  objects_.set<menus::Table>("manage_menu", menu_);
  context().state().change("transition_in");
  return HookResult::Repeat;
}

// Puts the cursor on the unit left in "current_unit", then empties the key so that a later return
// does not move the cursor again. The third unit of `units_` gives row 2; a unit not listed leaves
// the cursor where it is, and the key is emptied all the same.
HookResult PrepManageState::begin() {
  ManageScreen::begin();
  Value& memory = context().memory();
  if (const Value* current = memory.find_text("current_unit")) {
    const auto listed = std::ranges::find_if(units_, [&](const auto& unit) { return unit->memo_key() == *current; });
    if (listed != units_.end()) menu_->move_to(static_cast<int>(listed - units_.begin()));
    memory.set_item("current_unit", Value());
  }
  return HookResult::None;
}

Surface PrepManageState::create_quick_disp() const {
  const Surface buttons = game_context_.services().sprites().get("buttons", "");
  const std::string manage = translate("Manage");
  const std::string optimize = translate("Optimize All");
  // The text starts at x 38, so 49 leaves 11 pixels to the right of the longer line.
  const int width = 49 + std::max(text_width("text", manage), text_width("text", optimize));
  Surface disp = image_mods::make_translucent(create_base_surf(width, 40, "menu_bg_brown"), 0.1);
  if (buttons) {
    const Surface select = engine::subsurface(buttons, kSelectButton);
    const Surface start = engine::subsurface(buttons, kStartButton);
    // Both buttons are centred on x 20 and placed by their bottom edge. SELECT, 14 by 13, lands at
    // (20 - 7, 18 - 13) = (13, 5); START, 33 by 9, at (20 - 16, 32 - 9) = (4, 23), as 33 / 2 drops
    // the half.
    engine::blit(disp, select, {20 - kSelectButton.w / 2, 18 - kSelectButton.h});
    engine::blit(disp, start, {20 - kStartButton.w / 2, 32 - kStartButton.h});
  }
  render_text(disp, {"text"}, {manage}, {}, {38, 3});
  render_text(disp, {"text"}, {optimize}, {}, {38, 19});
  return disp;
}

HookResult PrepManageState::take_input(std::string_view event) {
  if (move_table(*menu_)) game_context_.sound().play_sfx("Select 5");
  GameState& g = game_context_.game_state();
  Value& memory = context().memory();
  const MenuValue current = menu_->get_current();
  // Null when the current entry is not a unit: SELECT and INFO then do nothing, while BACK and
  // START still work.
  const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&current);
  if (event == "SELECT" && unit && *unit) {
    memory.set_item("current_unit", (*unit)->memo_key());
    context().state().change(name() == "base_manage" ? "base_manage_select" : "prep_manage_select");
    game_context_.sound().play_sfx("Select 1");
  } else if (event == "BACK") {
    context().state().change("transition_pop");
    game_context_.sound().play_sfx("Select 4");
  } else if (event == "INFO" && unit && *unit) {
    game_context_.sound().play_sfx("Select 1");
    open_info(**unit);
  } else if (event == "START") {
    game_context_.sound().play_sfx("Select 1");
    if (g.game_vars.get("_convoy").truthy()) {
      context().state().change("optimize_all_choice");
    } else {
      // The message is queued before the change, so it is there when the alert state opens.
      g.alerts.push_back(Value::make_record("Custom", Value::dict({{"text", Value("Convoy not available")}})));
      context().state().change("alert");
    }
  }
  return HookResult::None;
}

HookResult PrepManageState::update() {
  menu_->update();
  return HookResult::None;
}

Surface PrepManageState::draw(Surface surface) {
  GameState& g = game_context_.game_state();
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  const MenuValue current = menu_->get_current();
  if (const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&current); unit && *unit)
    menus::draw_unit_items(surface, {6, 72}, g, *unit, {.include_face = true, .shimmer = 2});
  if (quick_disp_) engine::blit(surface, quick_disp_, {130, 89});
  draw_funds(surface, g);
  return surface;
}

}  // namespace qv
