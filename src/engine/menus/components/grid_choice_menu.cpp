/*
 * Keeps a flat list of options and one cursor index, and works out the picture from them: cell_of
 * turns an index into a column and row, and scroll_ says which cells the window shows. The build
 * steps depend on each other, since the cell size comes from the options, and the surfaces, window
 * size and arrows come from the cell size. Key and mouse moves both end in move_cursor, which
 * chooses a scroll target. update() then glides scroll_ towards that target, and draw() cuts the
 * part in sight out of a frame surface holding the whole grid.
 */
#include "engine/menus/components/grid_choice_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input_manager.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/components/layout_manager.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/errors.h"

namespace qv::menus {

namespace {

constexpr int SCREEN_MARGIN = 10;
constexpr int SPRITE_MARGIN = 16;
constexpr double GLIDE_STEP = 0.25;
// In cells, columns and rows added together.
constexpr double JUMP_DISTANCE = 4;
constexpr std::int64_t HOVER_WAIT_MS = 50;
const engine::Color CLEAR{0, 0, 0, 0};

// The scroll, along one axis, that shows the cursor's line `n` with one
// more line beyond it where there is one: s the scroll, v the visible
// lines, t the lines in all.
int minimum_scroll(int s, int v, int t, int n) {
  int buffer = n;
  // On the first line in sight the line before it is wanted, otherwise the line after. With s = 0,
  // v = 4, t = 10 and n = 3 the buffer is 4, so the scroll becomes 4 - 4 + 1 = 1.
  if (n == s && n > 0) buffer = n - 1;
  else if (n > 0 && n < t - 1) buffer = n + 1;
  int scroll = s;
  if (buffer < s) scroll = buffer;
  else if (buffer >= s + v) scroll = buffer - v + 1;
  // The cursor's own line wins over the extra one. In a window of one line (v = 1) with s = 0 and
  // n = 1, the buffer 2 would scroll to 2 and hide the cursor; this brings it back to 1.
  if (n < scroll) scroll = n;
  else if (n >= scroll + v) scroll = n - v + 1;
  return scroll;
}

// A cell takes four updates. The last step lands exactly on `to`, which is_scrolling and the
// scroll_ == target_ tests rely on, as they compare without tolerance.
double glide(double from, double to) {
  if (std::abs(to - from) < GLIDE_STEP) return to;
  return from + (to > from ? GLIDE_STEP : -GLIDE_STEP);
}

}  // namespace

GridChoiceMenu::GridChoiceMenu(GameState& game, std::vector<ChoiceValue> data,
                               std::vector<std::optional<std::string>> display_values, GridChoiceConfig config)
    : game_(game), data_(std::move(data)), display_values_(std::move(display_values)), config_(std::move(config)) {
  if (config_.size) {
    std::tie(cols_, rows_) = *config_.size;
  } else {
    // Remembered so that set_data can choose the row count again when the list becomes empty or
    // stops being so.
    auto_sized_ = true;
    cols_ = 1;
    rows_ = data_.empty() ? 0 : 1;
  }
  build_options();
  build_item_size();
  build_grid_surface();
  build_arrows();
  draw_scrollbar_ = total_rows() > rows_;
  build_background();
}

// --- building ---

void GridChoiceMenu::build_options() {
  options_.clear();
  const ChoiceOptionClass option_class = choice_option_class(config_.data_type);
  for (std::size_t i = 0; i < data_.size(); ++i) {
    std::optional<std::string> display;
    // Once any display values are given, they alone decide the text: an option past their end gets
    // none rather than its data's text.
    if (!display_values_.empty()) {
      if (i < display_values_.size()) display = display_values_[i];
    } else if (!std::holds_alternative<std::monostate>(data_[i])) {
      const std::string text = choice_text(data_[i]);
      if (!text.empty()) display = text;
    }
    options_.push_back(ChoiceMenuOptionFactory::create_option(game_, option_class, static_cast<int>(i),
                                                              cast_value(config_.data_type, data_[i]), display,
                                                              config_.row_width, config_.text_align));
  }
  // All options get the width of the widest one, so they line up whatever their text.
  int widest = 0;
  for (const auto& option : options_) widest = std::max(widest, option->width());
  for (const auto& option : options_) option->set_width(widest);
  // The first option decides for the whole menu which of the two drawing paths is used.
  oversize_ = !options_.empty() && options_.front()->is_oversize();
}

void GridChoiceMenu::build_item_size() {
  if (options_.empty()) {
    cell_ = {80, 16};
    return;
  }
  int height = 16;
  int width = 0;
  for (const auto& option : options_) {
    height = std::max(height, option->height());
    width = std::max(width, option->width());
  }
  if (config_.row_width != 0) width = config_.row_width;
  // A long title widens the cells by its share per visible column: 100 pixels over 2 columns asks
  // for at least 50 each. This applies even over a fixed row_width.
  if (config_.title && cols_ > 0) width = std::max(width, text_width("text", *config_.title) / cols_);
  cell_ = {width, height};
}

void GridChoiceMenu::build_background() {
  const engine::Size size = _get_pixel_size();
  if (config_.background && !config_.background->empty())
    bg_surf_ = create_base_surf(size.w, size.h, *config_.background);
  else
    bg_surf_ = engine::create_surface(size, true);
}

void GridChoiceMenu::build_grid_surface() {
  // At least one pixel each way, as an empty menu has no rows or columns to size the surface by.
  const engine::Size grid{std::max(1, total_cols() * cell_.w), std::max(1, total_rows() * cell_.h)};
  grid_surf_ = engine::create_surface(grid, true);
  // Oversize options skip the cached grid. Their frame has 16 spare pixels each way, the room
  // draw_oversize_grid needs when it shifts the cells by its margin.
  if (oversize_) {
    frame_surf_ = engine::create_surface({grid.w + SPRITE_MARGIN, grid.h + SPRITE_MARGIN}, true);
    return;
  }
  for (int i = 0; i < size(); ++i) {
    const GridCoord cell = cell_of(i);
    options_[static_cast<std::size_t>(i)]->draw(grid_surf_, static_cast<int>(cell.col) * cell_.w,
                                                static_cast<int>(cell.row) * cell_.h);
  }
  frame_surf_ = engine::create_surface(grid, true);
}

void GridChoiceMenu::build_arrows() {
  const engine::Point pos = screen_position();
  const engine::Size window = _get_pixel_size();
  const int k = config_.title ? 12 : -4;
  // Centres the arrows on the rows, leaving out the title. A single 16-pixel row without a title
  // gives a window 24 high, so a = (24 + 4) / 2 - 4 = 10.
  const int a = (window.h - k) / 2 + k;
  left_arrow_ = std::make_unique<widgets::ScrollArrow>(widgets::ArrowDirection::LEFT, Point{pos.x - 5, pos.y + a});
  right_arrow_ = std::make_unique<widgets::ScrollArrow>(widgets::ArrowDirection::RIGHT,
                                                        Point{pos.x + window.w - 5, pos.y + a});
  // Only a horizontal menu can meet this, since a vertical one has total_cols() equal to cols_.
  draw_arrows_ = rows_ == 1 && total_cols() > cols_;
}

// The cursor keeps its index where the new list is long enough and otherwise goes to the last
// option. The closing move_cursor does that clamping and brings the scroll along, so it must
// follow the rebuild of the options.
void GridChoiceMenu::set_data(std::vector<ChoiceValue> data, std::vector<std::optional<std::string>> display_values) {
  const int selected = cursor_;
  data_ = std::move(data);
  display_values_ = std::move(display_values);
  if (auto_sized_) {
    cols_ = 1;
    rows_ = data_.empty() ? 0 : 1;
  }
  build_options();
  build_item_size();
  build_background();
  build_grid_surface();
  move_cursor(selected);
}

void GridChoiceMenu::set_scrollbar(bool flag) {
  draw_scrollbar_ = flag && config_.orientation == Orientation::VERTICAL && total_rows() > rows_;
  build_background();
}

void GridChoiceMenu::set_arrows(bool flag) { draw_arrows_ = flag && config_.orientation == Orientation::HORIZONTAL; }

// The row count is tested again here because set_data can shorten the list after the flag was set.
bool GridChoiceMenu::draws_scrollbar() const { return draw_scrollbar_ && total_rows() > rows_; }

// --- geometry ---

int GridChoiceMenu::total_cols() const {
  if (config_.orientation == Orientation::VERTICAL) return cols_;
  // Rounded up: 7 options in 2 rows need 6 / 2 + 1 = 4 columns.
  return options_.empty() || rows_ <= 0 ? 0 : (size() - 1) / rows_ + 1;
}

int GridChoiceMenu::total_rows() const {
  if (config_.orientation == Orientation::HORIZONTAL) return rows_;
  return options_.empty() || cols_ <= 0 ? 0 : (size() - 1) / cols_ + 1;
}

// Cells fill row by row in both orientations: with 4 columns, index 5 is column 1 of row 1. The
// floor of 1 keeps the division valid for an empty menu.
GridCoord GridChoiceMenu::cell_of(int index) const {
  const int columns = std::max(1, total_cols());
  return {static_cast<double>(index % columns), static_cast<double>(index / columns)};
}

engine::Size GridChoiceMenu::_get_pixel_size() const {
  const int title_width = config_.title ? text_width("text", *config_.title) : 0;
  const int title_height = config_.title ? font_height("text") : 0;
  // The extra 16 and 8 pixels are the window's border: 2 columns of 60 and 3 rows of 16 without a
  // title give 136 x 56.
  return {std::max(cols_ * cell_.w, title_width) + 16, rows_ * cell_.h + title_height + 8};
}

engine::Point GridChoiceMenu::screen_position() const {
  if (const auto* at = std::get_if<engine::Point>(&config_.alignment)) return *at;
  return LayoutManager::align_to_screen_position(std::get<Alignments>(config_.alignment), SCREEN_MARGIN,
                                                 _get_pixel_size());
}

engine::Point GridChoiceMenu::options_topleft() const {
  const engine::Point pos = screen_position();
  return {pos.x, pos.y + (config_.title ? 19 : 3)};
}

std::pair<int, int> GridChoiceMenu::relative_cursor_coord() const {
  const GridCoord cell = cell_of(cursor_);
  return {std::max(0, static_cast<int>(cell.col) - static_cast<int>(scroll_.col)),
          std::max(0, static_cast<int>(cell.row) - static_cast<int>(scroll_.row))};
}

bool GridChoiceMenu::is_visible(int index) const {
  const GridCoord cell = cell_of(index);
  // Rounding outwards keeps cells that are partly in sight. At scroll row 1.25 with 3 visible
  // rows, rows 1 to 4 count, one more than at rest.
  return cell.col >= std::floor(scroll_.col) && cell.col < std::ceil(scroll_.col + cols_) &&
         cell.row >= std::floor(scroll_.row) && cell.row < std::ceil(scroll_.row + rows_);
}

bool GridChoiceMenu::is_scrolling() const {
  return scroll_.col != std::floor(scroll_.col) || scroll_.row != std::floor(scroll_.row);
}

engine::Point GridChoiceMenu::get_topleft_of_idx(int index) const {
  const engine::Point pos = screen_position();
  const GridCoord cell = cell_of(index);
  const int x = pos.x + static_cast<int>(cell.col * cell_.w) - static_cast<int>(scroll_.col * cell_.w);
  const int y = pos.y + (config_.title ? 16 : 0) + static_cast<int>(cell.row * cell_.h) -
                static_cast<int>(scroll_.row * cell_.h);
  return {std::clamp(x, 0, 240), std::clamp(y, 0, 160)};
}

// --- selection and movement ---

int GridChoiceMenu::get_selected_idx() const {
  // Also thrown for an empty menu, where the cursor stays at 0 and the size is 0; get_selected
  // relies on this before indexing data_.
  if (cursor_ >= size()) throw ValueError("Cursor at invalid index");
  return cursor_;
}

const ChoiceValue& GridChoiceMenu::get_selected() const { return data_[static_cast<std::size_t>(get_selected_idx())]; }

bool GridChoiceMenu::move_right(bool first_push) {
  const int n = size();
  if (n == 0) return false;
  // Tested before the move, so the arrow pulses when the cursor leaves the last visible column,
  // and also when a held direction stops at the end.
  if (relative_cursor_coord().first == cols_ - 1 && draw_arrows_) right_arrow_->pulse();
  // Steps by index, so the end of a row leads to the start of the next. With 5 options and the
  // cursor on 4, a first push gives 0 and a held one stays at 4.
  const int next = first_push ? (cursor_ + 1) % n : std::min(cursor_ + 1, n - 1);
  if (next == cursor_) return false;
  move_cursor(next);
  return true;
}

bool GridChoiceMenu::move_left(bool first_push) {
  const int n = size();
  if (n == 0) return false;
  if (relative_cursor_coord().first == 0 && draw_arrows_) left_arrow_->pulse();
  // Adding n keeps the remainder from going negative: from 0 with 5 options, (0 - 1 + 5) % 5 = 4.
  const int next = first_push ? (cursor_ - 1 + n) % n : std::max(cursor_ - 1, 0);
  if (next == cursor_) return false;
  move_cursor(next);
  return true;
}

bool GridChoiceMenu::move_up(bool first_push) {
  const int n = size();
  const int c = total_cols();
  if (n == 0) return false;
  int next = cursor_ - c;
  if (next < 0) {
    if (!first_push) return false;
    // Wraps to the lowest filled cell of the same column. With 7 options in 3 columns, going up
    // from 1 gives -2 + 9 = 7, which is past the end, so it falls back to 4.
    next += c * total_rows();
    while (next >= n) next -= c;
  }
  if (next == cursor_) return false;
  move_cursor(next);
  return true;
}

bool GridChoiceMenu::move_down(bool first_push) {
  const int n = size();
  const int c = total_cols();
  if (n == 0) return false;
  int next = cursor_ + c;
  if (next >= n) {
    if (!first_push) return false;
    // The remainder is the column, so this is its top cell: with 7 options in 3 columns, 5 + 3 = 8
    // wraps to 2.
    next = next % c;
  }
  if (next == cursor_) return false;
  move_cursor(next);
  return true;
}

// Every cursor change goes through here. The index is clamped, and the result tells about the
// scroll, not the cursor: a move within the visible cells at rest returns false.
bool GridChoiceMenu::move_cursor(int index) {
  if (options_.empty()) return false;
  const GridCoord before = scroll_;
  index = std::clamp(index, 0, size() - 1);
  const GridCoord old_cell = cell_of(cursor_);
  cursor_ = index;
  const GridCoord cell = cell_of(index);
  // In the middle of a glide the fraction is dropped, so the new target is reckoned from a whole
  // cell: 1.75 counts as 1.
  const int base_col = static_cast<int>(scroll_.col);
  const int base_row = static_cast<int>(scroll_.row);
  scroll_to({static_cast<double>(minimum_scroll(base_col, cols_, total_cols(), static_cast<int>(cell.col))),
             static_cast<double>(minimum_scroll(base_row, rows_, total_rows(), static_cast<int>(cell.row)))});
  if (cell.row > old_cell.row) hand_.y_offset_down();
  else if (cell.row < old_cell.row) hand_.y_offset_up();
  return !(before == scroll_ && scroll_ == target_);
}

void GridChoiceMenu::scroll_to(GridCoord target) {
  target_ = target;
  // From row 0, row 4 is glided to in 16 updates, while row 5 is shown at once.
  if (std::abs(target.col - scroll_.col) + std::abs(target.row - scroll_.row) > JUMP_DISTANCE) scroll_ = target;
}

// --- frame ---

bool GridChoiceMenu::handle_mouse() {
  const std::optional<engine::Point> mouse = game_.services().input().get_mouse_position();
  if (!mouse) return false;
  for (int i = 0; i < size(); ++i) {
    if (!is_visible(i)) continue;
    // The cell as drawn: 3 pixels below the point help boxes are placed by.
    const engine::Point at = get_topleft_of_idx(i);
    const ChoiceCell& cell = option(i);
    // Both edges count as inside, so on a border shared by two cells the lower index wins. True
    // means the pointer is over a cell, even if hover() then ignores it.
    if (at.x <= mouse->x && mouse->x <= at.x + cell.width() && at.y + 3 <= mouse->y &&
        mouse->y <= at.y + 3 + cell.height()) {
      hover(i);
      return true;
    }
  }
  return false;
}

void GridChoiceMenu::hover(int index) {
  const std::int64_t now = engine::get_time();
  // A scroll moves other cells under a resting pointer, and each would be selected in turn and
  // scroll on. So hovering is ignored during a glide and for 50 ms after a hover that scrolled.
  if (now <= hover_time_ || is_scrolling()) return;
  if (move_cursor(index)) hover_time_ = now + HOVER_WAIT_MS;
}

void GridChoiceMenu::update() {
  hand_.update();
  scroll_ = {glide(scroll_.col, target_.col), glide(scroll_.row, target_.row)};
}

void GridChoiceMenu::draw(Surface& surf) {
  const engine::Point pos = screen_position();
  engine::blit(surf, bg_surf_, pos);
  if (config_.title) render_text(surf, {"text"}, {*config_.title}, {""}, {pos.x + 5, pos.y + 3});
  const engine::Point at = options_topleft();
  if (!options_.empty()) {
    if (oversize_) draw_oversize_grid(surf, at);
    else draw_grid(surf, at);

    const GridCoord cell = cell_of(cursor_);
    // Cell and scroll are turned into pixels separately, the same way as the view in the grid
    // drawing, so the hand keeps to its row during a glide.
    const int px = static_cast<int>(cell.col * cell_.w) - static_cast<int>(scroll_.col * cell_.w);
    const int py = static_cast<int>(cell.row * cell_.h) - static_cast<int>(scroll_.row * cell_.h);
    const engine::Size window = _get_pixel_size();
    // While a glide has yet to bring the cursor's cell into the window the hand is left out, and
    // its own vertical glide waits too, since only its draw steps it.
    const bool off = py < -16 || py > window.h - (config_.title ? 16 : 0) || px < 0 || px > window.w;
    if (!off) hand_.draw(surf, game_.services().sprites(), {at.x + px - 13, at.y + py + 3});
  }
  if (draw_arrows_) {
    left_arrow_->draw(surf);
    right_arrow_->draw(surf);
  }
  if (draws_scrollbar())
    scroll_bar_.draw(surf, Point{at.x + _get_pixel_size().w, at.y - 3}, static_cast<int>(scroll_.row), rows_,
                     total_rows(), cell_.h);
}

void GridChoiceMenu::draw_grid(Surface& surf, engine::Point at) {
  engine::fill(frame_surf_, CLEAR);
  // The highlight goes onto this copy; drawn on grid_surf_ it would stay behind when the cursor
  // moves on.
  engine::blit(frame_surf_, grid_surf_);
  const GridCoord cell = cell_of(cursor_);
  options_[static_cast<std::size_t>(cursor_)]->draw_highlight(
      frame_surf_, game_.services().sprites(), static_cast<int>(cell.col) * cell_.w, static_cast<int>(cell.row) * cell_.h, cell_.w);
  // At scroll row 1.5 with cells 16 high, the view starts 24 pixels down.
  const engine::Rect view{static_cast<int>(scroll_.col * cell_.w), static_cast<int>(scroll_.row * cell_.h),
                          cols_ * cell_.w, rows_ * cell_.h};
  engine::blit(surf, frame_surf_, at, engine::bound_subsurface(frame_surf_.get_size(), view));
}

void GridChoiceMenu::draw_oversize_grid(Surface& surf, engine::Point at) {
  // At rest the picture reaches 16 pixels further up and left, so sprites that stick out of the
  // first cells show whole. During a glide the margin is 0 and the view ends at the window's
  // cells, which keeps rows scrolling out from showing beyond them.
  const int margin = scroll_ == target_ ? SPRITE_MARGIN : 0;
  engine::fill(frame_surf_, CLEAR);
  for (int i = 0; i < size(); ++i) {
    // The cursor's option is left for last so that it lies over its neighbours where they overlap.
    if (i == cursor_ || !is_visible(i)) continue;
    const GridCoord cell = cell_of(i);
    options_[static_cast<std::size_t>(i)]->draw(frame_surf_, static_cast<int>(cell.col) * cell_.w + margin,
                                                static_cast<int>(cell.row) * cell_.h + margin);
  }
  const GridCoord cell = cell_of(cursor_);
  options_[static_cast<std::size_t>(cursor_)]->draw_highlight(
      frame_surf_, game_.services().sprites(), static_cast<int>(cell.col) * cell_.w + margin, static_cast<int>(cell.row) * cell_.h + margin,
      cell_.w);
  const engine::Rect view{static_cast<int>(scroll_.col * cell_.w), static_cast<int>(scroll_.row * cell_.h),
                          cols_ * cell_.w + margin, rows_ * cell_.h + margin};
  // Moving the target back by the margin cancels the shift given to the cells, so they land in the
  // same place with or without it.
  engine::blit(surf, frame_surf_, {at.x - margin, at.y - margin},
               engine::bound_subsurface(frame_surf_.get_size(), view));
}

}  // namespace qv::menus
