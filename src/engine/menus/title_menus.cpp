/*
 * Lays out title-screen banners in vertical columns, draws them between two dragon cursors and
 * returns the rectangles they cover. Construction starts from the tagged Main constructor and then
 * builds the rows with the class's own create_options. Drawing stores the centre it is given and
 * get_rects works from the stored one, so the rectangles match the column last drawn. In
 * ChapterSelect a move changes rel_pos_y, update shrinks it back to zero, and slot_top adds it for
 * both drawing and rectangles when the column follows the cursor.
 */
#include "engine/menus/title_menus.h"

#include <algorithm>

namespace qv::menus {

namespace {

constexpr int DRAGON_GAP = 16;
constexpr int CURSOR_RISE = 12;
constexpr int SLIDE_STEP = 30;
constexpr int SETTLE_STEP = 8;
constexpr int SHOWN_ABOVE = 3;
constexpr int SHOWN_BELOW = 2;
constexpr engine::Point MODE_CENTER{68, 80};

MenuValues texts_of(const std::vector<std::string>& options) { return {options.begin(), options.end()}; }

// A value that does not hold a string gives an empty text instead of throwing, as std::get would.
std::string text_of(const MenuValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

}  // namespace

// The tag selects a constructor that adds no rows. A virtual create_options called from here would
// run Main's version even for a derived menu, so each class calls its own once its members exist.
Main::Main(GameState& game, std::string option_bg, NoRows)
    : Simple(game, nullptr, MenuPlacement::center(), std::nullopt),
      cursor2("cursor_dragon", true),
      option_bg_(std::move(option_bg)) {
  // The cursor is inherited from Simple, so it cannot be set in the initializer list and is
  // replaced here.
  cursor = Cursor("cursor_dragon");
}

Main::Main(GameState& game, const std::vector<std::string>& options, std::string option_bg)
    : Main(game, std::move(option_bg), NoRows{}) {
  create_options(texts_of(options));
}

void Main::create_options(const MenuValues& values, const std::vector<std::string>*) {
  options.clear();
  for (std::size_t i = 0; i < values.size(); ++i)
    options.push_back(std::make_unique<menu_options::TitleOption>(game_.services().sprites(), static_cast<int>(i),
                                                                  text_of(values[i]), option_bg_));
}

void Main::update() {
  cursor.update();
  cursor2.update();
}

// Centres the column on center.y with one pixel between rows. Half the count is kept as a double
// so that an odd count keeps its half row: with 3 rows of height 30 around y 80 the tops are 33,
// 64 and 95 after truncation.
int Main::column_top(int i, int h) const {
  const double half = num_options() / 2.0;
  return static_cast<int>(center.y - (half - i) * (h + 1));
}

void Main::draw_cursors(Surface& surf, int cx, int y, int w) {
  cursor.draw_vert(surf, game_.services().sprites(), cx - w / 2 - DRAGON_GAP, y);
  cursor2.draw_vert(surf, game_.services().sprites(), cx + w / 2, y);
}

Surface& Main::draw(Surface& surf, engine::Point centre, bool show_cursor) {
  center = centre;
  for (int i = 0; i < num_options(); ++i) {
    menu_options::MenuRow& row = option(i);
    const int top = column_top(i, row.height());
    if (i == current_index) row.draw_highlight(surf, game_.services().sprites(), center.x, top, row.width());
    else row.draw(surf, center.x, top);
  }
  if (show_cursor && num_options() > 0) {
    // The index is clamped so that option() is given a row that exists; the count test before it
    // keeps the clamp's upper bound from going below zero.
    const menu_options::MenuRow& row = option(std::clamp(current_index, 0, num_options() - 1));
    draw_cursors(surf, center.x, column_top(current_index, row.height()) - CURSOR_RISE, row.width());
  }
  return surf;
}

std::vector<RowRect> Main::get_rects() const {
  std::vector<RowRect> rects;
  for (int i = 0; i < num_options(); ++i) {
    const menu_options::MenuRow& row = option(i);
    const int w = row.width();
    // The height leaves out the one-pixel gap that column_top puts between rows.
    rects.push_back({i, {center.x - w / 2, column_top(i, row.height()), w, row.height()}});
  }
  return rects;
}

// The colours must be stored before create_options reads them. Whether the column follows the
// cursor is decided here from the first list and is not reconsidered when the rows are rebuilt.
ChapterSelect::ChapterSelect(GameState& game, const std::vector<std::string>& options,
                             std::vector<std::string> colours)
    : Main(game, "chapter_select", NoRows{}), colors(std::move(colours)), use_rel_y(options.size() > 3) {
  create_options(texts_of(options));
}

void ChapterSelect::create_options(const MenuValues& values, const std::vector<std::string>*) {
  options.clear();
  // These are plain pointers to rows owned by options, so both lists have to be emptied and
  // refilled together; otherwise slots_ would point at destroyed rows.
  slots_.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string colour = i < colors.size() ? colors[i] : std::string("green");
    auto slot = std::make_unique<menu_options::ChapterSelectOption>(game_.services().sprites(), static_cast<int>(i),
                                                                    text_of(values[i]), option_bg_, colour);
    // The pointer is taken before the move, which leaves slot null.
    slots_.push_back(slot.get());
    options.push_back(std::move(slot));
  }
}

void ChapterSelect::update() {
  Main::update();
  // The max and min stop the offset at zero instead of overshooting: after one move down it runs
  // -30, -22, -14, -6, 0. Moves made before it settles add up.
  if (rel_pos_y > 0) rel_pos_y = std::max(0, rel_pos_y - SETTLE_STEP);
  else if (rel_pos_y < 0) rel_pos_y = std::min(0, rel_pos_y + SETTLE_STEP);
}

bool ChapterSelect::move_down(bool first_push) {
  const bool moved = Main::move_down(first_push);
  if (moved && use_rel_y) rel_pos_y -= SLIDE_STEP;
  return moved;
}

bool ChapterSelect::move_up(bool first_push) {
  const bool moved = Main::move_up(first_push);
  if (moved && use_rel_y) rel_pos_y += SLIDE_STEP;
  return moved;
}

// Colours are kept apart from the rows, so one set for an index with no row yet is used when
// create_options next runs. Indices skipped on the way are filled with green; a negative index is
// ignored.
void ChapterSelect::set_color(int index, const std::string& colour) {
  if (index < 0) return;
  if (static_cast<std::size_t>(index) >= colors.size()) colors.resize(static_cast<std::size_t>(index) + 1, "green");
  colors[static_cast<std::size_t>(index)] = colour;
  if (index < static_cast<int>(slots_.size())) slots_[static_cast<std::size_t>(index)]->set_bg_color(colour);
}

void ChapterSelect::set_colors(const std::vector<std::string>& colours) {
  for (std::size_t i = 0; i < colours.size(); ++i) set_color(static_cast<int>(i), colours[i]);
}

// Both ends are inclusive. With 10 options and the sixth current (index 5) this gives 2 to 7; at
// index 0 it gives 0 to 2. An empty menu would give a last index of -1, so callers return before
// asking.
std::pair<int, int> ChapterSelect::shown_range() const {
  return {std::max(0, current_index - SHOWN_ABOVE), std::min(num_options() - 1, current_index + SHOWN_BELOW)};
}

int ChapterSelect::slot_top(int i, int h) const {
  // The current row rests at center.y and the others are placed by their distance from it, so a
  // change of current_index moves the whole column.
  if (use_rel_y) return center.y + (i - current_index) * (h + 1) + rel_pos_y;
  return center.y + i * (h + 1) - (num_options() * (h + 1)) / 2;
}

Surface& ChapterSelect::draw(Surface& surf, engine::Point centre, bool show_cursor, bool flicker) {
  center = centre;
  if (num_options() == 0) return surf;
  const auto [first, last] = shown_range();
  for (int i = first; i <= last; ++i) {
    menu_options::ChapterSelectOption& row = *slots_[static_cast<std::size_t>(i)];
    const int top = slot_top(i, row.height());
    if (i != current_index) row.draw(surf, center.x, top);
    else if (flicker) row.draw_flicker(surf, center.x, top);
    else row.draw_highlight(surf, game_.services().sprites(), center.x, top, row.width());
  }
  if (show_cursor) {
    const menu_options::MenuRow& first_row = option(0);
    const int h = first_row.height();
    // The sliding offset is left out, so the dragons stay still while a following column settles
    // behind them.
    int y = center.y - CURSOR_RISE;
    if (!use_rel_y) {
      const double shown = last - first + 1;
      // In a fixed column the dragons move instead. With 3 rows of height 30 around y 80 and the
      // last one current, y is 80 - 12 + 15.5, cut to 83.
      y = static_cast<int>(center.y - CURSOR_RISE - (shown / 2 - (current_index - first)) * (h + 1));
    }
    draw_cursors(surf, center.x, y, first_row.width());
  }
  return surf;
}

std::vector<RowRect> ChapterSelect::get_rects() const {
  std::vector<RowRect> rects;
  if (num_options() == 0) return rects;
  const auto [first, last] = shown_range();
  // Rows outside the shown range get no rectangle, and index remains the option's place in the
  // full list.
  for (int i = first; i <= last; ++i) {
    const menu_options::MenuRow& row = option(i);
    const int w = row.width();
    rects.push_back({i, {center.x - w / 2, slot_top(i, row.height()), w, row.height()}});
  }
  return rects;
}

ModeSelect::ModeSelect(GameState& game, const std::vector<std::string>& options)
    : Main(game, "mode_bg", NoRows{}) {
  // Set ahead of any drawing so that get_rects already uses this centre before the first draw.
  center = MODE_CENTER;
  create_options(texts_of(options));
}

void ModeSelect::create_options(const MenuValues& values, const std::vector<std::string>*) {
  options.clear();
  for (std::size_t i = 0; i < values.size(); ++i)
    options.push_back(
        std::make_unique<menu_options::ModeOption>(game_.services().sprites(), static_cast<int>(i), text_of(values[i])));
}

Surface& ModeSelect::draw(Surface& surf, bool show_cursor) { return Main::draw(surf, MODE_CENTER, show_cursor); }

}  // namespace qv::menus
