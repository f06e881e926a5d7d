/*
 * Runs the grid of choices that an event opens over the map. start() takes the request out of the
 * memory objects, splits its options into values and displays and builds the menu; one index then
 * addresses an entry's value, display and help box. A pick writes game variables and raises a
 * shared flag, and update() reads that flag to close the screen. Without a menu, because start()
 * failed, input, update and drawing pass straight through.
 */
#include "engine/screens/input/player_choice_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_box.h"
#include "engine/menus/components/grid_choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/input/player_choice.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {
namespace {

bool has_help_boxes(std::string_view data_type) {
  return data_type == "type_base_item" || data_type == "type_game_item" || data_type == "type_skill";
}

std::vector<menus::ChoiceValue> as_choice_values(const std::vector<std::string>& values) {
  return {values.begin(), values.end()};
}

// Each display becomes a filled optional, so even an empty text reaches the menu as a given
// display, not as a missing one.
std::vector<std::optional<std::string>> as_displays(const std::vector<std::string>& displays) {
  return {displays.begin(), displays.end()};
}

}  // namespace

PlayerChoiceState::PlayerChoiceState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

// The table is keyed by this object's address, so the entry has to go with the object or a
// dangling pointer would stay behind. The table is null when start() gave up before registering.
PlayerChoiceState::~PlayerChoiceState() {
  if (open_screens_) open_screens_->nids.erase(this);
}

HookResult PlayerChoiceState::start() {
  MemoryObjects& objects = context().memory_objects();
  choice_ = objects.get<PlayerChoice>(PlayerChoice::memory_key);
  if (!choice_) {
    QV_ERROR("No player choice to show");
    context().state().back();
    return HookResult::Repeat;
  }
  // Taking the record out keeps a later choice screen from picking it up again; choice_ keeps it
  // alive for this one.
  objects.erase(PlayerChoice::memory_key);
  options_ = choice_->options_source ? choice_->options_source() : choice_->options;
  process_data(options_);

  menus::GridChoiceConfig config;
  if (!choice_->header.empty()) config.title = choice_->header;
  config.data_type = choice_->data_type;
  // Counting at least one keeps the grid from having a zero side when there are no options.
  // Without an explicit size, three options give (3, 1) when horizontal and (1, 3) when vertical.
  const int count = std::max(1, static_cast<int>(values_.size()));
  config.size = choice_->size ? *choice_->size
                              : (choice_->orientation == Orientation::HORIZONTAL ? std::pair{count, 1}
                                                                                  : std::pair{1, count});
  config.row_width = choice_->row_width;
  if (const auto* align = std::get_if<Alignments>(&choice_->alignment)) config.alignment = *align;
  else config.alignment = std::get<Point>(choice_->alignment);
  config.orientation = choice_->orientation;
  config.background = choice_->background;
  config.text_align = choice_->text_align;
  // A failure here leaves menu_ null, which take_input(), update() and draw() test before they
  // touch anything else.
  try {
    menu_ = std::make_unique<menus::GridChoiceMenu>(game_context_.game_state(), as_choice_values(values_),
                                                    as_displays(displays_), std::move(config));
  } catch (const std::exception& failure) {
    QV_ERROR("player_choice: {}", failure.what());
    context().state().back();
    return HookResult::Repeat;
  }
  if (choice_->scroll_bar) menu_->set_scrollbar(*choice_->scroll_bar);
  if (choice_->arrows) menu_->set_arrows(*choice_->arrows);
  create_help_boxes();

  // The first choice screen creates the table and later ones add themselves to it. Holding the
  // shared pointer lets the destructor remove the entry even if the memory objects have dropped
  // the table by then.
  open_screens_ = objects.get<OpenChoiceScreens>(OpenChoiceScreens::memory_key);
  if (!open_screens_) {
    open_screens_ = std::make_shared<OpenChoiceScreens>();
    objects.set(std::string(OpenChoiceScreens::memory_key), open_screens_);
  }
  open_screens_->nids[this] = choice_->nid;
  return HookResult::None;
}

HookResult PlayerChoiceState::begin() {
  fluid.reset_on_change_state();
  return HookResult::None;
}

void PlayerChoiceState::process_data(const std::vector<std::string>& options) {
  values_.clear();
  displays_.clear();
  for (const std::string& option : options) {
    auto [value, display] = split_choice(option);
    values_.push_back(std::move(value));
    displays_.push_back(std::move(display));
  }
}

// Has to run after the menu has received its current options, since the pointers come from them.
// Positions match option indexes, and a missing box is kept as null, which draw() checks.
void PlayerChoiceState::create_help_boxes() {
  help_boxes_.clear();
  if (!has_help_boxes(choice_->data_type)) return;
  for (int i = 0; i < menu_->size(); ++i) help_boxes_.push_back(menu_->get_help_box(i));
}

// An empty list or an index outside it gives an empty string, so callers need no check of their
// own.
std::string PlayerChoiceState::hovered_value() const {
  if (values_.empty()) return {};
  const int index = menu_->get_selected_idx();
  return index >= 0 && index < static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(index)]
                                                                 : std::string();
}

// Directions are tested in the order right, down, left, up and the first one due takes the frame,
// even if the menu then refuses the move. An axis counts when the orientation runs along it or the
// grid has more than one line that way, so a vertical menu of one column ignores left and right.
void PlayerChoiceState::move_cursor() {
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) { return std::ranges::find(directions, d) != directions.end(); };
  const bool across = choice_->orientation == Orientation::HORIZONTAL || menu_->num_cols() > 1;
  const bool down = choice_->orientation == Orientation::VERTICAL || menu_->num_rows() > 1;
  bool moved = false;
  if (across && due("RIGHT")) moved = menu_->move_right(first_push);
  else if (down && due("DOWN")) moved = menu_->move_down(first_push);
  else if (across && due("LEFT")) moved = menu_->move_left(first_push);
  else if (down && due("UP")) moved = menu_->move_up(first_push);
  if (moved) game_context_.sound().play_sfx("Select 6");
}

// The cursor moves before the button is looked at, so a press acts on the entry reached in this
// same call.
HookResult PlayerChoiceState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  move_cursor();
  // The pointer moves the cursor without a sound: only pressed directions play one.
  menu_->handle_mouse();
  GameState& game = game_context_.game_state();

  if (event == "BACK") {
    // Only a backable choice records "BACK" as its answer; one that merely persists closes without
    // writing its variable here. With neither set, the player has to pick.
    if (choice_->persist || choice_->backable) {
      if (choice_->backable) action::apply(std::make_shared<SetGameVar>(game, choice_->nid, Value("BACK")));
      context().state().back();
    } else {
      game_context_.sound().play_sfx("Error");
    }
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    // With no entries there is nothing to store, though the sound still plays. The return below
    // skips the hover write at the end.
    if (!values_.empty()) choose(hovered_value());
    return HookResult::Repeat;
  } else if (event == "INFO") {
    if (choice_->data_type == "type_unit") {
      const std::string value = hovered_value();
      const auto unit = game.get_unit(value);
      if (unit) {
        // The scroll list holds the other choices as well as the hovered one, in menu order;
        // values that name no unit are left out. All three memory items are set before the state
        // change that follows them.
        std::vector<Value> scroll;
        for (const std::string& each : values_)
          if (const auto other = game.get_unit(each)) scroll.push_back(other->memo_key());
        game.memory().set_item("scroll_units", Value::list(std::move(scroll)));
        game.memory().set_item("current_unit", unit->memo_key());
        game.memory().set_item("next_state", Value("info_menu"));
        context().state().change("transition_to");
      } else {
        game_context_.sound().play_sfx("Error");
      }
    } else if (info_flag_) {
      game_context_.sound().play_sfx("Info Out");
      info_flag_ = false;
    } else if (!help_boxes_.empty()) {
      game_context_.sound().play_sfx("Info In");
      info_flag_ = true;
    }
  }
  // A plain write: the hover is no part of the turnwheel's record.
  game.game_vars.set(choice_->nid + "_choice_hover", Value(hovered_value()));
  return HookResult::None;
}

// The flag goes up before any event is started, so that an undo called by such an event can lower
// it again and update() then finds nothing to close for.
void PlayerChoiceState::choose(const std::string& selection) {
  action::apply(std::make_shared<SetGameVar>(game_context_.game_state(), choice_->nid, Value(selection)));
  action::apply(std::make_shared<SetGameVar>(game_context_.game_state(), "_last_choice", Value(selection)));
  *made_choice_ = true;
  if (choice_->event_on_choose) start_events_on_choose();
}

void PlayerChoiceState::start_events_on_choose() {
  GameState& game = game_context_.game_state();
  const std::string& name = *choice_->event_on_choose;
  // With no level running only the global events can answer.
  const std::optional<NID> level = game.level_nid();
  std::vector<EventPrefab*> matches = game_context_.services().database().events.get_by_nid_or_name(name, level ? *level : "");
  if (!level) std::erase_if(matches, [](const EventPrefab* event) { return !event->level_nid.empty(); });
  // The pick itself stays stored and flagged, so a screen that does not persist still closes when
  // no event answers.
  if (matches.empty()) {
    QV_ERROR("Couldn't find any valid events matching name {}", name);
    return;
  }
  const ChoiceEventContext& context = choice_->event_context;
  for (const EventPrefab* event : matches)
    game.events->trigger_specific_event(event->nid(), context.local_args, context.unit, context.unit2,
                                        context.position);
  // The undo is stored only once events were started. It holds the flag weakly because it can
  // outlive this screen in the memory objects; a late call then does nothing.
  auto undo = std::make_shared<ChoiceUndo>();
  undo->unchoose = [made = std::weak_ptr<bool>(made_choice_)] {
    if (const auto flag = made.lock()) *flag = false;
  };
  game_context_.memory_objects().set(choice_->nid + "_unchoice", std::move(undo));
}

HookResult PlayerChoiceState::update() {
  if (!menu_) return HookResult::None;
  if (choice_->options_source) {
    std::vector<std::string> fresh = choice_->options_source();
    // The raw texts are compared, so a changed display counts as much as a changed value, and an
    // unchanged list leaves the menu alone.
    if (fresh != options_) {
      options_ = std::move(fresh);
      process_data(options_);
      // options_ already holds the new list at this point, so a list the menu rejects is logged
      // once and not again on each frame.
      try {
        menu_->set_data(as_choice_values(values_), as_displays(displays_));
      } catch (const std::exception& failure) {
        QV_ERROR("player_choice: {}", failure.what());
      }
      create_help_boxes();
    }
  }
  menu_->update();
  // A persisting screen ignores the flag and stays open after a pick.
  if (*made_choice_ && !choice_->persist) {
    context().state().back();
    return HookResult::Repeat;
  }
  return HookResult::None;
}

Surface PlayerChoiceState::draw(Surface surface) {
  if (!menu_) return surface;
  // The moving cursor is kept for when this screen is the current state; beneath another screen it
  // is drawn static.
  if (choice_->no_cursor) menu_->set_cursor_mode(menus::CursorDrawMode::NO_DRAW);
  else if (context().state().current_state() == this) menu_->set_cursor_mode(menus::CursorDrawMode::DRAW);
  else menu_->set_cursor_mode(menus::CursorDrawMode::DRAW_STATIC);
  menu_->draw(surface);
  if (info_flag_ && !help_boxes_.empty()) {
    const int index = menu_->get_selected_idx();
    if (index >= 0 && index < static_cast<int>(help_boxes_.size()) && help_boxes_[std::size_t(index)]) {
      const Point topleft = menu_->get_topleft_of_idx(index);
      // An option at x 100 gets its box at x 96, just below it. From x 120 on, the box is placed
      // at the option's x plus the menu's pixel width instead.
      if (topleft.x < 120)
        help_boxes_[std::size_t(index)]->draw(surface, {topleft.x - 4, topleft.y + 16});
      else
        help_boxes_[std::size_t(index)]->draw(surface, {topleft.x + menu_->_get_pixel_size().w, topleft.y + 16},
                                              true);
    }
  }
  return surface;
}

}  // namespace qv
