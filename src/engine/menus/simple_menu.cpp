/*
 * Turns a list of values into rows and keeps current_index and scroll in step while keys or the
 * mouse move through them. Mouse input runs from handle_mouse() through mouse_move() to move_to(),
 * which here takes the same single steps as the keys, so one set of scroll rules serves both. A
 * rebuild reads the rows' values back and hands them to the virtual create_options(), so a derived
 * menu makes its own kind of row. Size and place are worked out from the current rows on each call
 * and so follow a change of rows, limit or parent at once.
 */
#include "engine/menus/simple_menu.h"

#include <algorithm>

#include "engine/core/input_manager.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/menus/options/text_rows.h"

namespace qv::menus {

namespace {

constexpr int SCREEN_W = 240;
constexpr int HALF_W = 120;
constexpr int HALF_H = 80;
constexpr int EDGE = 14;
constexpr int TOP = 8;
constexpr std::int64_t HOVER_SCROLL_PAUSE = 50;

int simple_down_to_eight(int width) { return width - width % 8; }

}  // namespace

Simple::Simple(GameState& game, std::shared_ptr<UnitObject> menu_owner, MenuPlacement placement,
               std::optional<std::string> window)
    : owner(std::move(menu_owner)), topleft(placement), background(std::move(window)), game_(game) {}

Simple::~Simple() = default;

void Simple::set_limit(int n) { limit = std::max(2, n); }

void Simple::set_color(const std::vector<ColorName>& colours) {
  for (std::size_t i = 0; i < options.size() && i < colours.size(); ++i) options[i]->color = colours[i];
}

void Simple::set_ignore(const std::vector<bool>& flags) {
  for (std::size_t i = 0; i < options.size(); ++i) options[i]->ignore = i < flags.size() ? flags[i] : true;
  // When every row is ignored there is no first option and current_index stays as it was. The
  // scroll is left alone in both cases.
  if (const MenuRow* first = get_first_option()) current_index = first->idx;
}

void Simple::set_hard_limit(bool flag) {
  hard_limit = flag;
  update_options();
}

void Simple::set_text(int index, const std::string& text) {
  if (index >= 0 && index < num_options()) option(index).set_text(text);
}

void Simple::create_options(const MenuValues& values, const std::vector<std::string>* info) {
  options.clear();
  if (values.empty()) {
    // An empty list still gives one placeholder row, so a built menu has at least one option for
    // the index arithmetic.
    options.push_back(std::make_unique<menu_options::NullOption>(0));
    return;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string* text = std::get_if<std::string>(&values[i]);
    // A value that is not a string still gets a row, with empty text, so that row index and value
    // index stay equal.
    auto row = std::make_unique<menu_options::BasicOption>(static_cast<int>(i), text ? *text : std::string());
    if (info && i < info->size()) row->help_box = std::make_unique<HelpDialog>((*info)[i]);
    options.push_back(std::move(row));
  }
}

MenuValue Simple::get_current() const {
  const MenuRow* row = get_current_option();
  return row ? row->get() : MenuValue();
}

MenuRow* Simple::get_current_option() const {
  if (options.empty()) return nullptr;
  return options[static_cast<std::size_t>(std::clamp(current_index, 0, num_options() - 1))].get();
}

MenuRow* Simple::get_first_option() const {
  for (const auto& row : options)
    if (!row->ignore) return row.get();
  return nullptr;
}

MenuRow* Simple::get_last_option() const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (!(*it)->ignore) return it->get();
  return nullptr;
}

void Simple::set_selection(const MenuValue& value) {
  for (int i = num_options() - 1; i >= 0; --i) {
    if (option(i).get() == value) {
      // Only the index changes; scroll keeps its value, so the chosen row can lie outside the
      // visible window.
      current_index = i;
      return;
    }
  }
}

void Simple::mouse_move(int i) {
  const std::int64_t now = game_.get_time();
  if (now <= next_scroll_time) return;
  // The pause starts only after a real scroll. Scrolling puts another row under a mouse that has
  // not moved, and without the pause the next frame would scroll again.
  if (move_to(i)) next_scroll_time = now + HOVER_SCROLL_PAUSE;
}

bool Simple::move_to(int i) {
  if (options.empty()) return false;
  i = std::clamp(i, 0, num_options() - 1);
  if (option(i).ignore) return false;
  const int old_scroll = scroll;
  // The target is clamped to a real row, so the steps stop on it before a fresh press could wrap.
  // Ignored rows on the way are stepped through like the others.
  while (current_index < i && move_down(true)) {
  }
  while (current_index > i && move_up(true)) {
  }
  return scroll != old_scroll;
}

bool Simple::move_down(bool first_push) {
  const int n = num_options();
  if (!first_push && current_index >= n - 1) return false;
  ++current_index;
  if (first_push && current_index > n - 1) {
    current_index = 0;
    scroll = 0;
  } else if (current_index > scroll + limit - 2 && scroll + limit < n) {
    // Scrolls one row early, so a row stays visible below the current one until the list's end.
    // With limit 6 and 10 rows, stepping to index 5 gives 5 > 4 and scroll becomes 1.
    ++scroll;
  } else {
    cursor.y_offset_down();
  }
  if (limit < n) scroll = std::min(n - limit, scroll);
  return true;
}

bool Simple::move_up(bool first_push) {
  const int n = num_options();
  if (!first_push && current_index <= 0) return false;
  --current_index;
  if (first_push && current_index < 0) {
    current_index = n - 1;
    // Puts the last row at the bottom of the window: 10 rows with limit 6 give 9 - 6 + 1 = 4. A
    // list shorter than the limit gives a negative number, which the clamp at the end turns into
    // 0.
    scroll = current_index - limit + 1;
  } else if (current_index < scroll + 1) {
    // Mirrors move_down() by keeping a row visible above the current one. At index 0 this can
    // reach -1, again caught by the clamp below.
    --scroll;
  } else {
    cursor.y_offset_up();
  }
  scroll = std::max(0, scroll);
  return true;
}

MenuValues Simple::current_values() const {
  MenuValues values;
  for (const auto& row : options) {
    MenuValue value = row->get();
    if (!std::holds_alternative<std::monostate>(value)) values.push_back(std::move(value));
  }
  return values;
}

void Simple::update_options(const std::optional<MenuValues>& values) {
  // The values are collected before create_options() runs, because that call clears the rows they
  // are read from.
  create_options(values ? *values : current_values());
  current_index = std::clamp(current_index, 0, std::max(0, num_options() - 1));
}

int Simple::get_menu_width() const {
  int widest = 0;
  for (const auto& row : options) widest = std::max(widest, row->width());
  // The width is cut to a multiple of 8, so a widest row of 61 gives 56.
  return simple_down_to_eight(widest);
}

int Simple::get_menu_height() const {
  int height = y_offset + 8;
  // Measures the first rows rather than those at the scroll position, so scrolling does not change
  // the height.
  const int shown = std::min(limit, num_options());
  for (int i = 0; i < shown; ++i) height += option(i).height();
  return height;
}

engine::Point Simple::get_topleft() const {
  switch (topleft.kind) {
    case MenuPlacement::Kind::AWAY_FROM_CURSOR: {
      const std::optional<Point> at = game_.cursor ? game_.cursor->get_position() : std::nullopt;
      const double camera_x = game_.camera ? game_.camera->get_x() : 0.0;
      // The cursor is compared with the camera's left edge: with the camera at 0, a cursor at x 8
      // puts the menu on the left and one at x 7 on the right. Without a cursor position the menu
      // also goes right.
      if (at && at->x > 7 + camera_x) return {EDGE, TOP};
      return {SCREEN_W - get_menu_width() - EDGE, TOP};
    }
    case MenuPlacement::Kind::CENTER:
      return {HALF_W - get_menu_width() / 2, HALF_H - get_menu_height() / 2};
    case MenuPlacement::Kind::POINT:
      return {topleft.x.value_or(HALF_W - get_menu_width() / 2), topleft.y.value_or(HALF_H - get_menu_height() / 2)};
    case MenuPlacement::Kind::BESIDE: {
      const Simple& parent = *topleft.parent;
      const engine::Point p = parent.get_topleft();
      const int width = parent.get_menu_width();
      const int row = parent.current_index - parent.scroll;
      if (p.x < HALF_W) {
        // The child overlaps the parent's right edge, but only up to the end
        // of the parent's widest row's text (19 pixels short of the row's
        // width; the child's frame starts 2 pixels left of its corner), so
        // it never covers the end of a row's name.
        int widest = 0;
        for (const auto& option : parent.options) widest = std::max(widest, option->width());
        return {p.x + widest - 16, p.y + 16 * row + 4};
      }
      return {200 - width, p.y + 16 * row + 8};
    }
  }
  return {};
}

void Simple::update() {
  // Other non-zero values of draw_cursor leave the hand's bob where it is.
  if (draw_cursor == 1) cursor.update();
}

void Simple::draw_scroll_bar(Surface& surf, engine::Point at) {
  scroll_bar.draw(surf, {at.x + get_menu_width(), at.y}, scroll, limit, num_options(), 16);
}

bool Simple::handle_mouse() {
  const std::optional<engine::Point> mouse = game_.services().input().get_mouse_position();
  if (!mouse) return false;
  for (const RowRect& row : get_rects()) {
    const engine::Rect& r = row.rect;
    // Both edges count as inside, so a pixel shared by two touching rows goes to the one listed
    // first. The result is true even if the move is then refused by the pause or an ignored row.
    if (r.x <= mouse->x && mouse->x <= r.x + r.w && r.y <= mouse->y && mouse->y <= r.y + r.h) {
      mouse_move(row.index);
      return true;
    }
  }
  return false;
}

}  // namespace qv::menus
