/*
 * Asks up to three questions in turn through pairs of phases: a setup phase decides whether to
 * ask, a wait phase takes the answer. begin() resolves the setups and builds the menu;
 * take_input() stores the answer in the game's current_mode and names the next setup through
 * fade_to(), for the begin() that follows the fade. choose_mode() sets the two flags that decide
 * which later questions are asked, so it has to run before their setups. With nothing left to ask,
 * to_slot_list() moves on.
 */
#include "engine/screens/title/title_mode_state.h"

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/menus/title_menus.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/title/available_modes.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr Point LABEL_AT{142, 36};
constexpr Point DESCRIPTION_AT{140, 34};
constexpr int LABEL_W = 96;
constexpr int LABEL_H = 88;
constexpr int DESCRIPTION_LINES = 4;
// Comes to 86. The 142 repeats the x of LABEL_AT, so moving the label means changing it here too.
constexpr int DESCRIPTION_WIDTH = 240 - 142 - 12;
// Order and spelling both count: begin() highlights row 1, and take_input() compares the chosen
// text with "Classic".
const std::vector<std::string> DEATH_ENTRIES{"Classic", "Casual"};
// The chosen text is stored unchanged as the mode's growths value, so these are data as well as
// labels.
const std::vector<std::string> GROWTH_ENTRIES{"Random", "Fixed", "Dynamic", "Lucky", "Bexp"};

Surface make_label(SpriteDict& sprites) {
  Surface label = create_base_surf(LABEL_W, LABEL_H);
  const Surface shimmer = sprites.get("menu_shimmer2", "");
  // Set near the lower right corner: a 40 by 20 shimmer lands at 96 - 1 - 40 = 55 and 88 - 5 - 20
  // = 63. Without the sprite the label stays plain.
  if (shimmer) engine::blit(label, shimmer, {LABEL_W - 1 - shimmer.get_width(), LABEL_H - 5 - shimmer.get_height()});
  return image_mods::make_translucent(label, 0.1);
}

}  // namespace

TitleModeState::TitleModeState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

TitleModeState::~TitleModeState() = default;

HookResult TitleModeState::start() {
  mode_choices_ = available_modes(context_.services().database());
  scenery_ = TitleScenery::from(objects_);
  label_ = make_label(context_.services().sprites());
  state_ = SubState::difficulty_setup;
  return HookResult::None;
}

// Replaces current_mode outright, so picking a difficulty again drops the permadeath and growths
// answers given for the earlier pick.
void TitleModeState::choose_mode(const DifficultyModePrefab& mode) {
  context_.game_state().current_mode = DifficultyModeObject::from_prefab(mode);
  permadeath_choice_ = mode.permadeath_choice == PermadeathOption::PLAYER_CHOICE;
  growths_choice_ = mode.growths_choice == GrowthOption::PLAYER_CHOICE;
}

// Moving to the wait phase here keeps the next begin() from building the menu again.
void TitleModeState::show_menu(const std::vector<std::string>& entries, SubState waiting) {
  menu_ = std::make_unique<menus::ModeSelect>(context_.game_state(), entries);
  state_ = waiting;
  context_.state().change("transition_in");
}

void TitleModeState::to_slot_list(bool fast) {
  context_.memory().set_item("next_state", Value("title_new"));
  if (fast) context_.memory().set_item("transition_speed", Value(std::int64_t{4}));
  context_.state().change("transition_to");
}

void TitleModeState::fade_to(SubState setup) {
  state_ = setup;
  context_.state().change("transition_out");
}

HookResult TitleModeState::begin() {
  // The setup steps resolve at once, each passing on to the next when
  // there is nothing to ask.
  if (state_ == SubState::difficulty_setup) {
    // The three tests are separate ifs so that one call can run through them. A single mode that
    // leaves only growths open passes difficulty and death setup and shows the growths menu in the
    // same begin().
    if (difficulty_choice()) {
      std::vector<std::string> names;
      for (const DifficultyModePrefab* mode : mode_choices_) names.push_back(mode->name);
      show_menu(names, SubState::difficulty_wait);
    } else {
      // With no mode to choose, the flags keep the values they had, at first true, so both later
      // questions are still asked.
      if (!mode_choices_.empty()) choose_mode(*mode_choices_.front());
      else if (!context_.services().database().difficulty_modes.empty()) choose_mode(context_.services().database().difficulty_modes[0]);
      state_ = SubState::death_setup;
    }
  }
  if (state_ == SubState::death_setup) {
    if (permadeath_choice_) {
      show_menu(DEATH_ENTRIES, SubState::death_wait);
      menu_->move_to(1);  // "Casual"
    } else {
      state_ = SubState::growth_setup;
    }
  }
  if (state_ == SubState::growth_setup) {
    if (growths_choice_) show_menu(GROWTH_ENTRIES, SubState::growth_wait);
    else to_slot_list(false);
  }
  update_dialog();
  fluid_.reset_on_change_state();
  return HookResult::Repeat;
}

void TitleModeState::update_dialog() {
  // There is no menu yet when begin() found nothing to ask and went straight to the slot list.
  if (!menu_) return;
  const Value entry(current_text(*menu_));
  const std::string text = translate_and_text_evaluate(entry.as_string() + "_desc", nullptr, &entry);
  SpeakStyle style;
  style.font_type = "text";
  style.font_color = "white";
  style.num_lines = DESCRIPTION_LINES;
  style.draw_cursor = false;
  dialog_ = dialog_from_style(style, text, DESCRIPTION_WIDTH);
  dialog_->set_position(DESCRIPTION_AT);
}

HookResult TitleModeState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  // The description is rebuilt only when the highlighted row changed, by key or by mouse.
  if (move_title_menu(context_.sound(), *menu_, fluid_)) update_dialog();
  SoundController& sound = context_.services().sound();
  if (event == "BACK") {
    sound.play_sfx("Select 4");
    // BACK goes to the nearest earlier question that was really asked. From growths that is
    // permadeath if the mode left it open, otherwise the difficulty if there were several,
    // otherwise the screen is left.
    if (state_ == SubState::death_wait && difficulty_choice()) fade_to(SubState::difficulty_setup);
    else if (state_ == SubState::growth_wait && permadeath_choice_) fade_to(SubState::death_setup);
    else if (state_ == SubState::growth_wait && difficulty_choice()) fade_to(SubState::difficulty_setup);
    else context_.state().change("transition_pop");
    return HookResult::Repeat;
  }
  if (event != "SELECT") return HookResult::None;
  sound.play_sfx("Select 1");
  const std::string chosen = current_text(*menu_);
  GameState& game = context_.game_state();
  if (state_ == SubState::growth_wait) {
    // Without a current mode the answer is not stored, but the flow still goes on to the slot
    // list.
    if (game.current_mode) game.current_mode->growths = chosen;
    to_slot_list(false);
  } else if (state_ == SubState::death_wait) {
    if (game.current_mode) game.current_mode->permadeath = chosen == "Classic";
    if (growths_choice_) fade_to(SubState::growth_setup);
    else to_slot_list(false);
  } else if (state_ == SubState::difficulty_wait) {
    // begin() listed the names in the order of mode_choices_, so the row number is also the index
    // of the mode.
    const int index = menu_->get_current_index();
    if (index >= 0 && index < static_cast<int>(mode_choices_.size()))
      choose_mode(*mode_choices_[static_cast<std::size_t>(index)]);
    // These flags now belong to the mode just chosen; testing them before choose_mode() would
    // follow the previous mode's questions.
    if (permadeath_choice_) fade_to(SubState::death_setup);
    else if (growths_choice_) fade_to(SubState::growth_setup);
    else to_slot_list(true);
  }
  return HookResult::Repeat;
}

HookResult TitleModeState::update() {
  if (menu_) menu_->update();
  if (dialog_) dialog_->update();
  return HookResult::None;
}

Surface TitleModeState::draw(Surface surface) {
  scenery_.draw(surface);
  engine::blit(surface, label_, LABEL_AT);
  if (dialog_) dialog_->draw(surface);
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
