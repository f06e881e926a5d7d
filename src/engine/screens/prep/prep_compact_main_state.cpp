/*
 * Runs the full-screen preparation menu and its two delayed buttons. Starting builds the entries,
 * sets up the units and fires the preparation trigger; after that, input either opens an entry at
 * once or starts a timer for START or BACK. The time of that press doubles as the waiting flag:
 * while it is set, input is ignored, the update watches the delay and the drawing pulses the
 * pressed label. Entry events are found by menu index, so the option lists must stay in the same
 * order as the menu.
 */
#include "engine/screens/prep/prep_compact_main_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/prep_compact.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/prep/prep_funcs.h"
#include "engine/screens/prep/prep_main_state.h"
#include "utilities/value.h"

namespace qv {
namespace {

constexpr int kLabelY = 142;
constexpr int kLabelStep = 80;
constexpr int kLabelX = 16;
// One full cycle of the sine in draw, whose argument grows by pi every 300 ms, so the pulse
// repeats without a jump.
constexpr std::int64_t kPulseMs = 600;

// The entries that fade to a screen, and the screen.
struct ScreenEntry {
  std::string_view entry;
  std::string_view screen;
};
// Entries are matched by their exact text, so a renamed menu entry must be renamed here too. Save
// is handled apart because it also records the kind of save.
constexpr std::array<ScreenEntry, 4> kScreens = {{
    {"Pick Units", "prep_pick_units"},
    {"Items", "prep_manage"},
    {"Support", "base_supports"},
    {"Check Map", "prep_compact_map"},
}};

// "Check Map" reads its description from "prep_compact_check_map_desc".
std::string description_key(std::string entry) {
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(entry.begin(), entry.end(), entry.begin(), [](unsigned char c) {
    return c == ' ' ? '_' : static_cast<char>(std::tolower(c));
  });
  return "prep_compact_" + entry + "_desc";
}

// The project's lists run in parallel but may differ in length; a missing list or a short one
// yields a default Value instead of an out-of-range read.
Value list_item(const Value& list, std::size_t index) {
  if (!list.is_sequence() || index >= list.items().size()) return Value();
  return list.items()[index];
}

std::string text_item(const Value& list, std::size_t index) {
  const Value item = list_item(list, index);
  return item.is_string() ? item.as_string() : std::string();
}

// An image of "buttons" with its label in "text" beside it.
Surface button_label(SpriteDict& sprites, engine::Rect cut, std::string_view text) {
  const Surface sheet = sprites.get("buttons");
  const std::string label = translate(text);
  const int text_w = text_width("text", label);
  Surface surf = engine::create_surface({cut.w + 4 + text_w + 4, 16}, true);
  // Centres the image in the 16-pixel strip, one pixel low: a height of 9 gives y 4, and 13 gives
  // y 2. Without the sheet the text is still drawn.
  if (sheet) engine::blit(surf, engine::subsurface(sheet, cut), {0, (16 - cut.h) / 2 + 1});
  render_text(surf, {"text"}, {label}, {}, {cut.w + 4, 0});
  return surf;
}

}  // namespace

PrepCompactMainState::PrepCompactMainState(std::string name, GameContext& context)
    : State(std::move(name), context), context_(context) {}

PrepCompactMainState::~PrepCompactMainState() = default;

PrepCompactMainState::Options PrepCompactMainState::populate_options(GameState& game) {
  Options options;
  options.names = {"Pick Units", "Items", "Support", "Check Map", "Save"};
  // Pick Units and Support start greyed and stay so for an empty party; otherwise the level and
  // game variables decide.
  options.disabled = {true, false, true, false, false};
  if (!game.get_units_in_party().empty()) {
    options.disabled[0] = !game.level_vars.get("_prep_pick").truthy();
    options.disabled[2] = !game.game_vars.get("_supports").truthy();
  }
  options.events.assign(options.names.size(), std::nullopt);
  for (const std::string& name : options.names) options.descriptions.push_back(translate(description_key(name)));

  const Value extras = game.game_vars.get("_prep_additional_options");
  if (!extras.is_sequence()) return options;
  const Value enabled = game.game_vars.get("_prep_options_enabled");
  const Value events = game.game_vars.get("_prep_options_events");
  const Value descriptions = game.game_vars.get("_prep_options_info_descs");
  for (std::size_t i = 0; i < extras.items().size(); ++i) {
    // Before the last entry, "Save".
    const auto at = static_cast<std::ptrdiff_t>(options.names.size() - 1);
    const Value event = list_item(events, i);
    options.names.insert(options.names.begin() + at, extras.items()[i].str());
    options.disabled.insert(options.disabled.begin() + at, !list_item(enabled, i).truthy());
    options.events.insert(options.events.begin() + at,
                          event.is_string() ? std::optional<std::string>(event.as_string()) : std::nullopt);
    options.descriptions.insert(options.descriptions.begin() + at, text_item(descriptions, i));
  }
  return options;
}

std::array<Surface, 2> PrepCompactMainState::create_button_surfs() const {
  // The order matters to draw, which takes index 0 as the START label and 1 as the BACK label.
  return {button_label(context_.services().sprites(), {0, 165, 37, 9}, "Fight!"), button_label(context_.services().sprites(), {0, 82, 18, 13}, "Menu")};
}

HookResult PrepCompactMainState::start() {
  GameState& game = context_.game_state();
  fluid_ = FluidScroll();
  PrepMainState::fade_in_prep_music(game);

  Options options = populate_options(game);
  // The events are kept after the menu is built because choose looks them up by the selected
  // index.
  events_on_option_select_ = std::move(options.events);
  const Value shown = game.game_vars.get("_prep_compact_disp");
  menu_ = std::make_unique<menus::PrepCompact>(game, options.names, std::move(options.descriptions),
                                               text_item(shown, 0), text_item(shown, 1));
  menu_->set_ignore(options.disabled);
  button_surfs_ = create_button_surfs();
  bg_ = create_background("rune_background");
  // Shares the panorama with other screens through the memory objects, while this screen keeps its
  // own pointer for drawing.
  context_.memory_objects().set<PanoramaBackground>("prep_bg", bg_);
  last_update_ = 0;

  // Units are set up before the trigger below, so its events find them already in place.
  setup_units(game);
  context_.state().change("transition_in");
  if (game.events) game.events->trigger(EventTrigger{.nid = "on_prep_start"});
  return HookResult::Repeat;
}

HookResult PrepCompactMainState::begin() {
  fluid_.reset_on_change_state();
  PrepMainState::fade_in_prep_music(context_.game_state());
  button_pressed_.clear();
  return HookResult::None;
}

HookResult PrepCompactMainState::take_input(std::string_view event) {
  if (pending()) return HookResult::None;
  // Stored only after the waiting check, so the button that started a delay stays remembered until
  // the delay ends.
  button_pressed_ = event;
  menu_->handle_mouse();
  scroll_menu(context_.sound(), fluid_, *menu_);
  GameState& game = context_.game_state();
  if (event == "SELECT") {
    context_.sound().play_sfx("Select 1");
    const MenuValue current = menu_->get_current();
    if (const auto* entry = std::get_if<std::string>(&current)) choose(*entry, menu_->get_current_index());
  } else if (event == "BACK") {
    // BACK starts its wait unconditionally, while START does so only if the deployment check
    // passes; a refused START leaves the menu usable.
    last_update_ = context_.get_time();
  } else if (event == "START") {
    if (PrepMainState::check_deployment(game)) {
      context_.sound().play_sfx("Select 1");
      last_update_ = context_.get_time();
    }
  }
  return HookResult::None;
}

void PrepCompactMainState::choose(const std::string& entry, int index) {
  GameState& game = context_.game_state();
  Value& memory = context_.memory();
  // Built-in names are tried first, so a project entry spelled like one of them opens the built-in
  // screen instead of its event.
  const auto screen = std::find_if(kScreens.begin(), kScreens.end(), [&](const auto& s) { return s.entry == entry; });
  if (screen != kScreens.end()) {
    // Support gets the same panorama under the key "base_bg" as well.
    if (entry == "Support") context_.memory_objects().set<PanoramaBackground>("base_bg", bg_);
    memory.set_item(Value("next_state"), Value(screen->screen));
  } else if (entry == "Save") {
    memory.set_item(Value("save_kind"), Value("prep"));
    memory.set_item(Value("next_state"), Value("in_chapter_save"));
  } else {
    if (index >= 0 && static_cast<std::size_t>(index) < events_on_option_select_.size())
      PrepMainState::start_option_events(game, events_on_option_select_[static_cast<std::size_t>(index)]);
    // A project entry only starts its event, so it must return before the fade below, for which no
    // target was set.
    return;
  }
  context_.state().change("transition_to");
}

HookResult PrepCompactMainState::update() {
  menu_->update();
  if (!pending()) return HookResult::None;
  const std::int64_t waited = context_.get_time() - last_update_;
  // The comparison is strict: at exactly 800 ms the fight has not yet begun.
  if (button_pressed_ == "START" && waited > fight_delay_ms) {
    context_.state().change("transition_pop");
  } else if (button_pressed_ == "BACK" && waited > menu_delay_ms) {
    context_.memory().set_item(Value("next_state"), Value("prep_compact_map"));
    context_.state().change("transition_to");
    // Ends the wait, so that the menu accepts input again when the player comes back from the map
    // menu.
    last_update_ = 0;
  }
  return HookResult::None;
}

Surface PrepCompactMainState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  menu_->draw(surface);
  const int pressed = !pending() ? -1 : button_pressed_ == "START" ? 0 : button_pressed_ == "BACK" ? 1 : -1;
  for (int i = 0; i < 2; ++i) {
    // The labels stand at x 16 and x 96.
    const engine::Point at{kLabelX + kLabelStep * i, kLabelY};
    const Surface& label = button_surfs_[static_cast<std::size_t>(i)];
    if (i != pressed) {
      engine::blit(surface, label, at);
      continue;
    }
    const double t = static_cast<double>(context_.get_time() % kPulseMs);
    // Maps the sine from -1..1 to 0..1: t 0 gives 0.5, t 150 gives 1 and t 450 gives 0. The phase
    // follows the game clock, not the moment of the press.
    const double white = (std::sin(std::numbers::pi * t / 300.0) + 1.0) / 2.0;
    engine::blit(surface, image_mods::make_white(label, white), at);
  }
  return surface;
}

}  // namespace qv
