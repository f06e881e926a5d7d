/*
 * Lays the options out row by row in a grid, where option i sits at grid row i / columns and
 * column i % columns, and scroll counts grid rows instead of options. Vertical moves stay in their
 * column and horizontal ones follow the reading order; both pass over ignored options and adjust
 * scroll as they go. fill_cells() turns scroll into screen rectangles, and mouse hover, drawing
 * and the info box all work from these, so what is pointed at matches what is drawn. The mode
 * string changes step size, widths and drawing, and the window image is kept between frames until
 * its look changes.
 */
#include "engine/menus/table_menu.h"

#include <algorithm>
#include <optional>

#include "engine/game/achievements.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/options/text_rows.h"
#include "engine/menus/options/unit_rows.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr int OBJECTIVE_STEP = 5;
constexpr int OBJECTIVE_WIDTH = 120;
constexpr int UNIT_MARGIN = 16;
constexpr double WINDOW_TRANSLUCENCY = 0.1;

int table_down_to_eight(int value) { return value - value % 8; }

std::string plain_text(const MenuValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace

Table::Table(GameState& game, std::shared_ptr<UnitObject> menu_owner, const MenuValues& values,
             std::pair<int, int> layout, MenuPlacement placement, std::optional<std::string> window)
    : Simple(game, std::move(menu_owner), placement, std::move(window)),
      rows(layout.first),
      columns(std::max(1, layout.second)) {
  // The base class sees the visible grid rows as its limit, and fill_cells() uses it as such. It
  // has to be set along with rows for the two to agree.
  limit = rows;
  // A virtual call made here reaches Table's own version, even when a class derived from Table is
  // being built. Such a class has to build its own rows in its own constructor.
  create_options(values);
}

void Table::set_mode(std::optional<std::string> table_mode) {
  mode = std::move(table_mode);
  update_options();
}

void Table::create_options(const MenuValues& values, const std::vector<std::string>*) {
  using namespace menu_options;
  options.clear();
  if (values.empty()) {
    options.push_back(std::make_unique<menu_options::NullOption>(0));
    return;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i);
    const MenuValue& value = values[i];
    // The order of the tests picks the row type. A null prefab or achievement pointer fails its
    // test and ends as a plain row with empty text, which keeps option indices equal to value
    // indices.
    if (const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value)) {
      auto row = std::make_unique<UnitOption>(game_, index, *unit);
      row->set_mode(mode);
      options.push_back(std::move(row));
    } else if (const auto* prefab = std::get_if<const UnitPrefab*>(&value); prefab && *prefab) {
      options.push_back(std::make_unique<UnitPrefabOption>(game_, index, **prefab));
    } else if (const auto* achievement = std::get_if<const Achievement*>(&value); achievement && *achievement) {
      options.push_back(std::make_unique<AchievementOption>(index, **achievement));
    } else {
      options.push_back(std::make_unique<BasicOption>(index, plain_text(value)));
    }
  }
}

bool Table::_exists(int r, int c) const {
  // The column check is needed because the index alone would deceive: with 3 columns, row 0 column
  // 3 computes to index 3, which is really row 1 column 0.
  if (c >= columns || r < 0 || c < 0) return false;
  return r * columns + c < num_options();
}

int Table::_get_bottom(int c) const {
  const int n = num_options();
  // Columns past the end of a partly filled last row stop one row earlier. With 7 options in 3
  // columns, column 0 ends at row 2 and columns 1 and 2 end at row 1.
  return c >= n % columns ? n / columns - 1 : n / columns;
}

int Table::_get_right(int r) const {
  const int n = num_options();
  // Only a partly filled last row is shorter: with 7 options in 3 columns, row 2 ends at column 0
  // and the rows above at column 2.
  return r >= n / columns ? n % columns - 1 : columns - 1;
}

int Table::clamp_scroll(int value) const { return std::clamp(value, 0, std::max(0, grid_rows() - rows)); }

bool Table::move_to(int i) {
  if (options.empty()) return false;
  i = std::clamp(i, 0, num_options() - 1);
  if (option(i).ignore) return false;
  current_index = i;
  const int r = i / columns;
  const int old_scroll = scroll;
  // Scrolls by the least amount that shows row r, with no margin row as the key moves keep. With 4
  // visible rows and scroll 0, row 5 gives clamp(0, 2, 5) = 2, while row 1 gives clamp(0, -2, 1)
  // and leaves 0.
  scroll = std::clamp(scroll, r - rows + 1, r);
  return scroll != old_scroll;
}

bool Table::move_down(bool first_push) {
  // With every option ignored the search below would wrap round for ever on a fresh press.
  if (!get_first_option()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  while (true) {
    r += objective_mode() ? OBJECTIVE_STEP : 1;
    if (!_exists(r, c)) {
      if (first_push) {
        // A fresh press wraps to the top of the same column, then goes through the checks below
        // like any other step, so an ignored top cell is passed over too.
        r = 0;
        scroll = 0;
      } else {
        // A held key stops at the column's lowest selectable cell. In objective mode the step of 5
        // may have jumped past it: from row 2 in a column ending at row 4, r becomes 7 and the
        // search back up finds row 4.
        for (int above = r - 1; above >= 0; --above) {
          if (_exists(above, c) && !option(_idx_coords(above, c)).ignore) {
            candidate = _idx_coords(above, c);
            break;
          }
        }
        break;
      }
    }
    candidate = _idx_coords(r, c);
    if (objective_mode() && r > scroll + rows - OBJECTIVE_STEP) scroll += OBJECTIVE_STEP;
    else if (r > scroll + rows - 2) ++scroll;
    else if (r != 0) cursor.y_offset_down();
    if (!option(candidate).ignore) break;
  }
  const bool moved = candidate != current_index;
  current_index = candidate;
  // Passing over ignored cells may have given the hand an offset although the search came back to
  // where it began.
  if (!moved) cursor.y_offset = 0;
  // The steps above may scroll beyond the end. With 6 grid rows, 4 visible and scroll 2, reaching
  // row 5 raises it to 3, and this returns it to 2.
  scroll = clamp_scroll(scroll);
  return moved;
}

bool Table::move_up(bool first_push) {
  if (!get_first_option()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  while (true) {
    r -= objective_mode() ? OBJECTIVE_STEP : 1;
    if (!_exists(r, c)) {
      if (first_push) {
        // The bottom is taken per column, since a partly filled last row may have no cell here.
        // The scroll still goes to the end of the whole grid and is negative for a short one until
        // the clamp after the loop.
        r = _get_bottom(c);
        scroll = grid_rows() - rows;
      } else {
        // A held key that runs past the top settles on the column's first selectable cell, which
        // also serves an objective step of 5 that overshoots from a row below 5.
        for (int top = 0; _exists(top, c); ++top) {
          if (!option(_idx_coords(top, c)).ignore) {
            candidate = _idx_coords(top, c);
            break;
          }
        }
        break;
      }
    }
    candidate = _idx_coords(r, c);
    if (objective_mode() && r < scroll + 4) scroll -= OBJECTIVE_STEP;
    else if (r < scroll + 1) --scroll;
    else if (r != _get_bottom(c)) cursor.y_offset_up();
    if (!option(candidate).ignore) break;
  }
  const bool moved = candidate != current_index;
  current_index = candidate;
  scroll = std::max(0, scroll);
  if (!moved) cursor.y_offset = 0;
  return moved;
}

bool Table::move_right(bool) { return step_across(true); }

bool Table::move_left(bool) { return step_across(false); }

bool Table::step_across(bool right) {
  if (!get_first_option()) return false;
  auto [r, c] = _true_coords(current_index);
  int candidate = current_index;
  while (true) {
    c += right ? 1 : -1;
    if (!_exists(r, c)) {
      if (right) {
        // The reading order ends here. If the options at the end are ignored, the candidate is an
        // ignored one and the check after the loop leaves the selection unchanged.
        if (candidate == num_options() - 1) break;
        if (r >= grid_rows() - 1) {
          candidate = get_last_option()->idx;
          break;
        }
        ++r;
        c = 0;
        if (r > scroll + rows - 2) scroll = clamp_scroll(scroll + 1);
      } else {
        if (r <= 0) {
          // Ignored options at the start lead back to the first selectable one. With option 0
          // ignored and option 1 current, a step left ends on 1 again and returns false.
          candidate = get_first_option()->idx;
          break;
        }
        --r;
        c = _get_right(r);
        if (r < scroll + 1) scroll = std::max(0, scroll - 1);
      }
    }
    candidate = _idx_coords(r, c);
    if (!option(candidate).ignore) break;
  }
  if (option(candidate).ignore || candidate == current_index) return false;
  current_index = candidate;
  return true;
}

int Table::cell_width() const {
  int widest = 0;
  // Each width is cut to a multiple of 8 before comparing, so the result is itself a multiple of 8
  // and the columns stay on that raster.
  for (const auto& row : options) widest = std::max(widest, table_down_to_eight(row->width()));
  return widest;
}

int Table::cell_height() const {
  int tallest = 0;
  for (const auto& row : options) tallest = std::max(tallest, row->height());
  return tallest;
}

int Table::get_menu_width() const {
  if (objective_mode()) return OBJECTIVE_WIDTH;
  const int width = table_down_to_eight(cell_width() * columns);
  // Two columns of cells 56 wide give 112, or 144 in the unit modes. Half of the extra 32 is the
  // margin that fill_cells() puts on the left.
  return unit_mode() ? width + 32 : width;
}

// Counts the visible grid rows whether or not options fill them, so the window keeps its height
// when the list is short. Cells 16 high in 4 rows give 72.
int Table::get_menu_height() const { return table_down_to_eight(cell_height()) * rows + 8; }

Surface Table::create_bg_surf() const {
  const Surface image =
      framed_window(game_, get_menu_width(), get_menu_height(), background.value_or("menu_bg_base"), gem, shimmer);
  return image_mods::make_translucent(image, WINDOW_TRANSLUCENCY);
}

const Surface& Table::window() {
  const int width = get_menu_width();
  const int height = get_menu_height();
  // These views only borrow their text for the comparison, and window_look_ stores its own copies
  // when the image is remade.
  const std::string_view base = background ? std::string_view(*background) : std::string_view("menu_bg_base");
  const Value suffix_value = gem == Gem::SMALL ? game_.game_vars.get("_ui_suffix") : Value();
  const std::string_view suffix = suffix_value.is_string() ? std::string_view(suffix_value.as_string()) : "";
  const WindowLook& last = window_look_;
  // Everything that create_bg_surf() depends on has to be compared here, or a change would go on
  // showing the old image. The mode needs no entry because it acts through the width.
  if (!window_ || last.width != width || last.height != height || last.base != base || last.gem != gem ||
      last.shimmer != shimmer || last.suffix != suffix) {
    window_ = create_bg_surf();
    window_look_ = {width, height, std::string(base), gem, shimmer, std::string(suffix)};
  }
  return window_;
}

void Table::draw_scroll_bar(Surface& surf, engine::Point at) {
  scroll_bar.draw(surf, {at.x + get_menu_width(), at.y}, scroll, rows, grid_rows(), mode == "achievements" ? 32 : 16);
}

std::vector<RowRect> Table::get_rects() const {
  std::vector<RowRect> cells;
  fill_cells(cells);
  return cells;
}

const std::vector<RowRect>& Table::shown_cells() {
  fill_cells(cells_);
  return cells_;
}

void Table::fill_cells(std::vector<RowRect>& rects) const {
  rects.clear();
  const engine::Point p = get_topleft();
  const int w = cell_width();
  const int h = cell_height();
  // Indices of the visible part: with 2 columns, scroll 1 and 3 visible rows the cells run from
  // option 2 up to, but not including, 8, or to the end of the list if that comes first.
  const int first = scroll * columns;
  const int last = std::min(num_options(), (scroll + limit) * columns);
  for (int i = first; i < last; ++i) {
    const int k = i - first;
    const int left = p.x + (k % columns) * w + (unit_mode() ? UNIT_MARGIN : 0);
    rects.push_back({i, {left, p.y + 4 + (k / columns) * h, w, h}});
  }
}

void Table::draw_objective_headings(Surface& surf, engine::Point p, int i) {
  const LevelObject* level = game_.level();
  const std::string& win = level ? level->objective.win : std::string();
  // The commas count the win conditions beyond the first, so they give the number of extra lines
  // that push the loss heading down. Without a level the string is empty and the count is 0.
  const int win_count = static_cast<int>(std::count(win.begin(), win.end(), ','));
  const Surface lowlight = game_.services().sprites().get("lowlight");
  const auto heading = [&](const char* text, int text_y, int lowlight_y) {
    engine::blit(surf, lowlight, {p.x + 2, lowlight_y});
    render_text(surf, {"text-yellow"}, {text}, {}, {p.x + 4, text_y});
  };
  // While the table takes input only option 0 carries both headings; the
  // comparison reads the flag as a count, as the screen has always drawn it.
  if (i < static_cast<int>(takes_input)) {
    heading("Win Conditions", p.y + 4, p.y + 12);
    // One win condition puts this heading at 36, two lines of 16 below the first heading at 4.
    // Each further condition adds 16.
    heading("Loss Conditions", p.y + 36 + 16 * win_count, p.y + 44 + 16 * win_count);
    if (win_count > 3) heading("Win Conditions", p.y + 4, p.y + 12);
  } else if (i == current_index && takes_input && (current_index <= 6 || win_count >= scroll - 2)) {
    const int row = win_count - scroll + 2;
    heading("Loss Conditions", p.y + 4 + 16 * row, p.y + 12 + 16 * row);
  }
}

Surface& Table::draw(Surface& surf) {
  const engine::Point p = get_topleft();
  const Surface& frame = window();
  engine::blit(surf, frame, {p.x - 2, p.y - 4});
  // The cells' text belongs inside the table's window.
  std::optional<TextBoxScope> box;
  if (!frame.empty()) box.emplace("table", surf, engine::Rect{p.x - 2, p.y - 4, frame.get_width(), frame.get_height()});
  const bool bar = num_options() > rows * columns;
  if (bar) draw_scroll_bar(surf, p);
  const int w = cell_width();
  // The loop walks the shared cells_ vector, so nothing called inside it may refill it through
  // shown_cells().
  for (const RowRect& cell : shown_cells()) {
    const int i = cell.index;
    MenuRow& row = option(i);
    const int left = cell.rect.x - (unit_mode() ? UNIT_MARGIN : 0);
    const int top = cell.rect.y;
    if (objective_mode()) {
      // The headings go down first, so that the row's own drawing lies over the dark strip behind
      // them.
      draw_objective_headings(surf, p, i);
      row.draw(surf, left, top);
      continue;
    }
    const int x = unit_mode() ? left + UNIT_MARGIN : left;
    // The current row loses its highlight and hand while the table takes no input, but a fake
    // cursor is still shown then.
    const bool current = i == current_index && takes_input && draw_cursor;
    const bool fake = fake_cursor_idx && i == *fake_cursor_idx;
    // Beside a scroll bar the highlight is 8 pixels narrower.
    if (current || fake) row.draw_highlight(surf, x, top, bar ? w - 8 : w);
    else row.draw(surf, x, top);
    if (fake) stationary_cursor.draw(surf, x, top);
    if (current) cursor.draw(surf, x, top);
  }
  return surf;
}

void Table::draw_info(Surface& surf) {
  MenuRow* row = get_current_option();
  if (!row || !row->help_box) return;
  // The box is placed from the current option's cell, so nothing is drawn when that option is
  // scrolled out of the window.
  for (const RowRect& cell : shown_cells()) {
    if (cell.index != current_index) continue;
    // A menu starting in the left half of the screen opens the box just left of the cell's edge;
    // otherwise the anchor moves right by the menu's width. Both sit 16 pixels below the cell's
    // top.
    if (get_topleft().x < 120) row->help_box->draw(surf, {cell.rect.x - 4, cell.rect.y + 16});
    else row->help_box->draw(surf, {cell.rect.x + get_menu_width(), cell.rect.y + 16}, true);
    return;
  }
}

}  // namespace qv::menus
