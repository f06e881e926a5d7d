/*
 * Runs the options screen as a small state machine whose SubState decides which list is shown,
 * where input goes and which banner text appears. Each input pass updates the scroll helper, lets
 * the mouse move the focus, then hands the event to the tab or list handler; a wait for a new key
 * bypasses the mouse. The focus is kept twice, in the SubState and in each menu's takes-input
 * flag, so code that moves it must change both. The menus exist once start() has run.
 */
#include "engine/screens/settings/settings_menu_state.h"

#include <algorithm>

#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

// The rectangles serve both drawing and mouse tests. Their width of 112 has to agree with
// TAB_WIDTH, which sizes the tab windows and centres the labels: 4 + 56 = 60 for the left one, 124
// + 56 = 180 for the right one.
constexpr engine::Rect LEFT_TAB{4, 4, 112, 24};
constexpr engine::Rect RIGHT_TAB{124, 4, 112, 24};
constexpr engine::Point LEFT_TAB_CURSOR{40, 8};
constexpr engine::Point RIGHT_TAB_CURSOR{162, 8};
constexpr int LABEL_Y = 8;
// The banner runs from x = -8 to 248, so its middle is at 120, where draw() centres the text.
constexpr engine::Point BANNER_AT{-8, 144};
constexpr int BANNER_W = 256;
constexpr int BANNER_H = 16;

// Both edges count as inside: the left tab takes x from 4 to 116 inclusive. A point on an edge
// shared by two rectangles is therefore in both, and the caller's test order decides.
bool inside(const engine::Rect& r, engine::Point p) {
  return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

bool has(const std::vector<std::string>& directions, std::string_view direction) {
  return std::find(directions.begin(), directions.end(), direction) != directions.end();
}

// These two settings have to be sent on to the sound controller after a change; storing the value
// is not enough.
bool is_volume(const std::string& key) {
  return key == setting::music_volume.name || key == setting::sound_volume.name;
}

}  // namespace

SettingsMenuState::SettingsMenuState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  in_level = false;
  transparent = false;
}

// Builds everything anew and puts the focus on the Config tab. Both lists start with input off
// because a tab, not a list, has the focus.
HookResult SettingsMenuState::start() {
  fluid = FluidScroll(128);
  bg = create_background("settings_background");
  GameState& game = game_context_.game_state();
  const std::vector<menus::ConfigEntry> entries = menus::settings_table();
  std::vector<Surface> icons = menus::settings_icons(game_context_.services().sprites(), entries);
  config_menu = std::make_unique<menus::Config>(game, nullptr, entries, "menu_bg_base", std::move(icons));
  config_menu->set_takes_input(false);
  controls_menu =
      std::make_unique<menus::Controls>(game, nullptr, menus::key_row_names(), "menu_bg_base", menus::key_icons(game_context_.services().sprites()));
  controls_menu->set_takes_input(false);
  top_cursor = menus::Cursor();
  tab_window_ = create_base_surf(TAB_WIDTH, LEFT_TAB.h, "menu_bg_clear");
  banner_window_ = create_base_surf(BANNER_W, BANNER_H, "menu_bg_clear");
  state = SubState::top_menu_left;
  game_context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult SettingsMenuState::begin() {
  fluid.reset_on_change_state();
  return HookResult::None;
}

// The get_input state falls through to the Controls list, so the row waiting for a key stays shown
// and current. A tab and its own list give the same menu, which lets callers switch between those
// two states before or after calling this.
menus::Controls& SettingsMenuState::current_menu() const {
  if (state == SubState::top_menu_left || state == SubState::config) return *config_menu;
  return *controls_menu;
}

std::string SettingsMenuState::info_key() const {
  switch (state) {
    case SubState::top_menu_left: return "config_desc";
    case SubState::top_menu_right: return "controls_desc";
    // The text follows the selected row: a setting with key "abc" asks for "abc_desc", so each
    // setting needs a translation under that name.
    case SubState::config: return config_menu->current_key() + "_desc";
    case SubState::controls: return "keymap_desc";
    case SubState::get_input: return "get_input_desc";
  }
  return {};
}

HookResult SettingsMenuState::take_input(std::string_view event) {
  // Updated on every pass, even while a key is awaited, and before the directions are read from
  // it.
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  switch (state) {
    case SubState::get_input: take_key(event); break;
    case SubState::top_menu_left:
    case SubState::top_menu_right:
      // The mouse may change the state, even from a tab to a list. The handler chosen by the old
      // state checks it again and drops the event if it no longer applies.
      mouse_test();
      take_tab_input(event);
      break;
    case SubState::config:
    case SubState::controls:
      mouse_test();
      take_list_input(event, first_push, directions);
      break;
  }
  return HookResult::None;
}

void SettingsMenuState::take_key(std::string_view event) {
  // An empty event means no button yet, so the wait goes on.
  if (event.empty()) return;
  InputManager& input = game_context_.services().input();
  // Any answer ends the wait, whether it cancels, binds or is refused; this is done ahead of the
  // branches so that none can leave the key capture on.
  state = SubState::controls;
  input.set_change_keymap(false);
  if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
  } else if (event == "NEW") {
    game_context_.sound().play_sfx("Select 1");
    // The code is stored under the current Controls row. With no button reported the old binding
    // stays. The key map is updated after the store so that it can take in the new value.
    if (const std::optional<std::int32_t> code = input.unavailable_button())
      game_context_.services().settings().set_value(controls_menu->current_key(), Value(static_cast<std::int64_t>(*code)));
    input.update_key_map();
  } else {
    // A key already bound to another button: refused, every binding kept.
    game_context_.sound().play_sfx("Select 4");
    game_context_.game_state().alerts.push_back(
        Value::make_record("Custom", Value::dict({{"text", Value("Invalid Choice!")}})));
    game_context_.state().change("alert");
  }
}

void SettingsMenuState::take_tab_input(std::string_view event) {
  if (state != SubState::top_menu_left && state != SubState::top_menu_right) return;
  if (event == "DOWN" || event == "SELECT") {
    game_context_.sound().play_sfx("Select 6");
    state = state == SubState::top_menu_left ? SubState::config : SubState::controls;
    current_menu().set_takes_input(true);
  } else if (event == "LEFT" && state == SubState::top_menu_right) {
    // LEFT acts on the right tab and RIGHT on the left one; there is no wrapping past either end.
    game_context_.sound().play_sfx("Select 6");
    state = SubState::top_menu_left;
  } else if (event == "RIGHT" && state == SubState::top_menu_left) {
    game_context_.sound().play_sfx("Select 6");
    state = SubState::top_menu_right;
  } else if (event == "BACK") {
    back();
  }
}

void SettingsMenuState::take_list_input(std::string_view event, bool first_push,
                                        const std::vector<std::string>& directions) {
  if (state != SubState::config && state != SubState::controls) return;
  menus::Controls& menu = current_menu();
  // Directions are tested before events, so a BACK or SELECT arriving on the same pass as a
  // direction is dropped.
  if (has(directions, "DOWN")) {
    if (menu.move_down(first_push)) game_context_.sound().play_sfx("Select 6");
  } else if (has(directions, "UP")) {
    // On the first row UP leaves the list instead of reaching move_up(), whatever first_push says.
    if (menu.get_current_index() <= 0) {
      to_tab();
      game_context_.sound().play_sfx("Select 6");
    } else if (menu.move_up(first_push)) {
      game_context_.sound().play_sfx("Select 6");
    }
  } else if (has(directions, "LEFT")) {
    move_value(&menus::Controls::move_left);
  } else if (has(directions, "RIGHT")) {
    move_value(&menus::Controls::move_right);
  } else if (event == "BACK") {
    back();
  } else if (event == "SELECT") {
    if (state == SubState::controls) {
      game_context_.sound().play_sfx("Select 1");
      state = SubState::get_input;
      // From here the next non-empty event goes to take_key(), which turns this mode off again.
      game_context_.services().input().set_change_keymap(true);
    } else {
      game_context_.sound().play_sfx("Select 6");
      menu.move_next();
      if (is_volume(menu.current_key())) push_volumes();
    }
  }
}

void SettingsMenuState::move_value(void (menus::Controls::*move)()) {
  menus::Controls& menu = current_menu();
  const std::string key = menu.current_key();
  // The value is compared before and after the move, so a move that changes nothing, such as one
  // on a key row that leaves its binding alone, makes no sound.
  const Value before = game_context_.services().settings().value_of(key);
  (menu.*move)();
  if (game_context_.services().settings().value_of(key) != before) game_context_.sound().play_sfx("Select 6");
  if (is_volume(key)) push_volumes();
}

void SettingsMenuState::to_tab() {
  current_menu().set_takes_input(false);
  state = state == SubState::config ? SubState::top_menu_left : SubState::top_menu_right;
}

void SettingsMenuState::mouse_test() {
  const std::optional<engine::Point> mouse = game_context_.services().input().get_mouse_position();
  if (!mouse) return;
  if (inside(LEFT_TAB, *mouse) || inside(RIGHT_TAB, *mouse)) {
    // Input is turned off before the state changes, because the new state may select the other
    // menu: going from the Config list to the right tab would otherwise leave the Config list
    // taking input.
    current_menu().set_takes_input(false);
    state = inside(LEFT_TAB, *mouse) ? SubState::top_menu_left : SubState::top_menu_right;
    return;
  }
  for (const menus::RowRect& row : current_menu().get_rects()) {
    if (!inside(row.rect, *mouse)) continue;
    // The rows tested belong to the list on show, so a hit enters that list and cannot switch
    // sides. The first matching row wins.
    state = state == SubState::top_menu_left || state == SubState::config ? SubState::config : SubState::controls;
    current_menu().set_takes_input(true);
    current_menu().move_to(row.index);
    return;
  }
}

void SettingsMenuState::push_volumes() {
  game_context_.sound().set_music_volume(game_context_.services().settings().get(setting::music_volume));
  game_context_.sound().set_sfx_volume(game_context_.services().settings().get(setting::sound_volume));
}

void SettingsMenuState::back() {
  game_context_.sound().play_sfx("Select 4");
  // Changes are already in the settings when they are made; this step writes them out before the
  // screen is left.
  save_settings();
  push_volumes();
  game_context_.state().change("transition_pop");
}

HookResult SettingsMenuState::update() {
  current_menu().update();
  top_cursor.update();
  return HookResult::None;
}

Surface SettingsMenuState::draw(Surface surface) {
  if (bg) bg->draw(surface);
  else engine::blit(surface, game_context_.services().sprites().get("bg_black"), {0, 0});

  // Compares addresses, so the highlighted label follows the list on show, also while the focus is
  // inside the list.
  const bool config_shown = &current_menu() == config_menu.get();
  engine::blit(surface, tab_window_, {LEFT_TAB.x, LEFT_TAB.y});
  engine::blit(surface, tab_window_, {RIGHT_TAB.x, RIGHT_TAB.y});
  render_text(surface, {"text"}, {"Config"}, {config_shown ? "yellow" : "grey"},
              {LEFT_TAB.x + TAB_WIDTH / 2, LABEL_Y}, HAlignment::CENTER);
  render_text(surface, {"text"}, {"Controls"}, {config_shown ? "grey" : "yellow"},
              {RIGHT_TAB.x + TAB_WIDTH / 2, LABEL_Y}, HAlignment::CENTER);
  SpriteDict& sprites = game_context_.services().sprites();
  if (state == SubState::top_menu_left) top_cursor.draw(surface, sprites, LEFT_TAB_CURSOR.x, LEFT_TAB_CURSOR.y);
  else if (state == SubState::top_menu_right) top_cursor.draw(surface, sprites, RIGHT_TAB_CURSOR.x, RIGHT_TAB_CURSOR.y);

  current_menu().draw(surface, state == SubState::get_input);

  engine::blit(surface, banner_window_, BANNER_AT);
  render_text(surface, {"text"}, {translate(info_key())}, {""}, {120, BANNER_AT.y}, HAlignment::CENTER);
  return surface;
}

// Covers a screen that ends while still waiting for a key, so that the input manager does not stay
// in key-changing mode.
void SettingsMenuState::finish() { game_context_.services().input().set_change_keymap(false); }

}  // namespace qv
