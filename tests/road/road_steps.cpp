/*
 * Builds the small steps a scripted play is made of. Each step carries a closure that looks at the
 * live game whenever it is called and answers with one act: wait, press a button, or done. Menus
 * and the map cursor are driven by feedback, one press at a time, with the position read again
 * before the next. What a step must remember between calls sits behind a shared pointer, since the
 * closures are not mutable and could not change a plain captured value. A menu row that cannot be
 * found throws instead of letting a wrong press through.
 */
#include "road/road_steps.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/simple_menu.h"
#include "engine/menus/title_menus.h"
#include "engine/screens/base/base_child_menu_state.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/battle/canto_wait_state.h"
#include "engine/screens/battle/item_child_state.h"
#include "engine/screens/battle/menu_state.h"
#include "engine/screens/battle/option_menu_state.h"
#include "engine/screens/prep/prep_main_state.h"
#include "engine/screens/title/title_load_state.h"
#include "engine/screens/title/title_main_state.h"
#include "engine/screens/title/title_mode_state.h"
#include "engine/screens/title/title_save_state.h"

namespace qv::road {

namespace {

// The screens that wait for a press to go on.
bool waits_for_press(const std::string& top) {
  // SELECT is pressed by read_until on these states alone, so reading on cannot pick a menu entry
  // or act on the map by accident.
  static const std::vector<std::string> screens = {"event", "chapter_title", "victory", "alert", "targeting"};
  return std::ranges::find(screens, top) != screens.end();
}

// A null state or a screen of another type both give null, because dynamic_cast passes null
// through.
template <typename Screen>
const menus::Simple* menu_of(State* state) {
  const auto* screen = dynamic_cast<const Screen*>(state);
  return screen ? screen->menu() : nullptr;
}

// How long the stack has stayed as it is, counted by a step's calls.
class Stillness {
 public:
  // Answers 0 on the call that sees a changed stack, then 1, 2 and so on. A caller that waits
  // while this is below 6 therefore goes on at the seventh call in a row with the same stack.
  int frames() {
    std::vector<std::string> now = stack();
    if (now != last_) {
      last_ = std::move(now);
      frames_ = 0;
    }
    return frames_++;
  }

 private:
  std::vector<std::string> last_;
  int frames_ = 0;
};

// The name alone is not enough: the state must also be marked as started before a step acts on it.
bool top_started(const std::string& name) {
  const std::optional<std::string> top = game().state().current();
  return top && *top == name && game().state().current_state() && game().state().current_state()->started;
}

}  // namespace

// From row 0 to row 2 this gives DOWN, DOWN, then SELECT on the call that finds the index at 2.
// The row must exist, so callers check it first.
Act toward_row(const menus::Simple& menu, int row) {
  const int current = menu.get_current_index();
  if (current == row) return Act::press_done("SELECT");
  return Act::press(current < row ? "DOWN" : "UP");
}

std::vector<std::string> stack() { return game().state().state_names(); }

const menus::Simple* top_menu() {
  State* top = game().state().current_state();
  if (!top) return nullptr;
  // The instantiations share one signature, so their addresses fit in one list. A screen absent
  // from it yields null, and choose then just waits; add new menu screens here.
  for (const auto& find : {&menu_of<MenuState>, &menu_of<TitleMainState>, &menu_of<TitleModeState>,
                           &menu_of<TitleLoadState>, &menu_of<TitleSaveState>, &menu_of<BaseMainState>,
                           &menu_of<BaseChildMenuState>, &menu_of<PrepMainState>, &menu_of<CantoWaitState>,
                           &menu_of<ItemChildState>, &menu_of<OptionMenuState>})
    if (const menus::Simple* menu = find(top)) return menu;
  return nullptr;
}

// These title screens have sub-states that the state stack does not show, so an unchanged stack
// does not prove they are ready for input. Any other screen counts as at rest.
bool at_rest() {
  State* top = game().state().current_state();
  if (const auto* title = dynamic_cast<const TitleMainState*>(top))
    return title->sub_state() == TitleMainState::SubState::normal;
  if (const auto* slots = dynamic_cast<const TitleLoadState*>(top))
    return slots->sub_state() == TitleLoadState::SubState::normal;
  if (const auto* modes = dynamic_cast<const TitleModeState*>(top))
    return modes->sub_state() == TitleModeState::SubState::difficulty_wait ||
           modes->sub_state() == TitleModeState::SubState::death_wait ||
           modes->sub_state() == TitleModeState::SubState::growth_wait;
  return true;
}

std::vector<std::string> menu_entries(const menus::Simple& menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < menu.num_options(); ++i) {
    const MenuValue value = menu.option(i).get();
    const std::string* text = std::get_if<std::string>(&value);
    // A value that is not text keeps its place as an empty string, so positions here stay equal to
    // the menu's row numbers.
    texts.push_back(text ? *text : std::string());
  }
  return texts;
}

Step wait_for(std::string name, std::function<bool()> ready, int settle, std::int64_t budget) {
  auto still = std::make_shared<Stillness>();
  return {"wait for " + name, [name, ready, settle, still](std::int64_t) {
            // Counted before the tests below, so that their short-circuiting cannot skip a call
            // and stall the count.
            const int frames = still->frames();
            if (!top_started(name) || frames < settle || !at_rest()) return Act::wait();
            return !ready || ready() ? Act::done() : Act::wait();
          },
          budget};
}

// Presses without looking at the screen, so a wait_for belongs before it wherever the right state
// may not be up yet.
Step press(std::string button, int held) {
  return {"press " + button, [button, held](std::int64_t) { return Act::press_done(button, held); }, 10};
}

Step choose(std::string entry) {
  auto still = std::make_shared<Stillness>();
  return {"choose " + entry, [entry, still](std::int64_t) {
            if (still->frames() < 6 || !at_rest()) return Act::wait();
            const menus::Simple* menu = top_menu();
            if (!menu) return Act::wait();
            const std::vector<std::string> rows = menu_entries(*menu);
            // With duplicate entries the first row wins; a missing one gives the row count, which
            // the next test catches.
            const auto at = std::ranges::find(rows, entry) - rows.begin();
            if (at == static_cast<std::ptrdiff_t>(rows.size())) {
              std::string listed;
              for (const std::string& row : rows) listed += (listed.empty() ? "" : ", ") + row;
              throw std::runtime_error("the menu lists no " + entry + " (" + listed + ")");
            }
            return toward_row(*menu, static_cast<int>(at));
          }};
}

Step choose_row(int index) {
  auto still = std::make_shared<Stillness>();
  return {"choose row " + std::to_string(index), [index, still](std::int64_t) {
            if (still->frames() < 6 || !at_rest()) return Act::wait();
            const menus::Simple* menu = top_menu();
            if (!menu) return Act::wait();
            if (index >= menu->num_options()) throw std::runtime_error("the menu has no such row");
            return toward_row(*menu, index);
          }};
}

Step read_until(std::string what, std::function<bool()> done, std::int64_t budget, int every) {
  // Starting from 0 holds back the first press too: with `every` at 20, a screen that keeps
  // waiting gets SELECT at 20, 40 and so on.
  auto last_press = std::make_shared<std::int64_t>(0);
  return {"read until " + what, [done, every, last_press](std::int64_t spent) {
            // Tested before any press, so no extra SELECT goes out once the goal is met.
            if (done()) return Act::done();
            const std::optional<std::string> top = game().state().current();
            if (!top || !waits_for_press(*top) || spent - *last_press < every) return Act::wait();
            *last_press = spent;
            return Act::press("SELECT");
          },
          budget};
}

Step cursor_to(Point tile) {
  // Far enough below zero that the first press may go out at once; later ones keep a gap of 6.
  auto last_press = std::make_shared<std::int64_t>(-100);
  return {"cursor to (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")",
          [tile, last_press](std::int64_t spent) {
            MapCursor* cursor = game().cursor;
            if (!cursor) return Act::wait();
            const std::optional<Point> at = cursor->get_position();
            if (!at) return Act::wait();
            if (*at == tile) return Act::done();
            if (spent - *last_press < 6) return Act::wait();
            *last_press = spent;
            // Columns first, then rows, with y growing downward: (3, 5) to (5, 4) is RIGHT, RIGHT,
            // UP. The step ends on the tile without selecting it.
            if (at->x != tile.x) return Act::press(at->x < tile.x ? "RIGHT" : "LEFT");
            return Act::press(at->y < tile.y ? "DOWN" : "UP");
          },
          600};
}

// Whether the menu is open is decided when the step runs, not when the plan is built, so the
// choice is queued from inside. The player is held by reference and must outlive the step.
Step finish_unit(ScriptedPlayer& player) {
  return {"finish the unit", [&player](std::int64_t) {
            if (game().state().current() == "menu") player.first({choose("Wait")});
            return Act::done();
          }};
}

Step note(std::string what) {
  return {std::move(what), [](std::int64_t) { return Act::done(); }};
}

// Checks once, on its first call, and throws if the condition does not hold yet; anything that
// takes time needs a waiting step before it.
Step expect(std::string what, std::function<bool()> check) {
  return {"expect " + what, [what, check](std::int64_t) {
            if (!check()) throw std::runtime_error("expected " + what);
            return Act::done();
          }};
}

}  // namespace qv::road
