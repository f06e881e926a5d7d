/*
 * Shows a list of units as a table: a fixed name column beside statistics that turn in pages, with
 * a cursor, scrolling and map sprites. The name list and the statistics table are separate
 * children, so scrolling and sorting are passed to both to keep their rows level with data_.
 * Cursor row 0 is the header and row y stands for data_[y - 1]; column 0 is the name and column x
 * stands for statistic x - 1. move_cursor() changes the position and scrolls as needed,
 * cursor_hover() translates it for the caller, and draw() lays the moving parts over the finished
 * table.
 */
#include "engine/screens/info/unit_information_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "engine/game/services.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/ui/icon_row.h"
#include "engine/menus/menu_seams.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/unit_statistics_table.h"

namespace qv {

namespace {

using ui_framework::HeaderList;
using ui_framework::IconRow;

constexpr int ROW_HEIGHT = 16;
constexpr int MENU_BOTTOM_BORDER_THICKNESS = 8;
constexpr int HIGHLIGHT_CYCLE_TIME = 30;
constexpr int HIGHLIGHT_WIDTH = 224;
// Sideways sway of the header hand in pixels, out to 4 and back over eight steps.
constexpr std::array<int, 8> CURSOR_PERTURBATION = {0, 1, 2, 3, 4, 3, 2, 1};
// A unit's map sprite is drawn this far up and left of its 16 x 16 box, so
// that the sprite frame's centre falls in the box.
constexpr int SPRITE_SHIFT = 24;

// A blank that keeps the icon's space in a name row; draw() paints the unit's map sprite over it.
Surface empty_icon() { return engine::create_surface({16, 16}, true); }

std::string unit_name(const UnitObject& unit) { return unit.name.value_or(unit.nid); }

// The table's window: the top 20 rows of a white window with the header
// shadow laid on it, the rest from a base window.
Surface table_background(SpriteDict& sprites) {
  const engine::Size size = UnitInformationTable::SIZE;
  Surface bg = engine::create_surface(size, true);
  const Surface base = image_mods::make_translucent(create_base_surf(size.w, size.h, "menu_bg_base"), 0.1);
  engine::blit(bg, engine::subsurface(base, {0, 20, size.w, size.h - 20}), {0, 20});
  // Made 28 high but used only down to row 20, so the window's lower edge never shows.
  Surface top = image_mods::make_translucent(create_base_surf(size.w, 28, "menu_bg_white"), 0.1);
  if (const Surface shadow = sprites.get("header_shadow")) {
    // Stretched to the highlight's width and centred. Laid at y = 10, it shows at most ten rows
    // before the cut at 20.
    const Surface wide = engine::transform_scale(shadow, {HIGHLIGHT_WIDTH, shadow.get_height()});
    engine::blit(top, image_mods::make_translucent(wide, 0.7), {(size.w - HIGHLIGHT_WIDTH) / 2, 10});
  }
  engine::blit(bg, engine::subsurface(top, {0, 0, size.w, 20}), {0, 0});
  return bg;
}

}  // namespace

UnitInformationTable::UnitInformationTable(const Services& services, std::vector<std::shared_ptr<UnitObject>> units,
                                           engine::Point topleft)
    : UIComponent("unit_information_table"),
      data_(std::move(units)),
      topleft_(topleft),
      left_arrow_(widgets::ArrowDirection::LEFT, {topleft.x, topleft.y + 3}),
      right_arrow_(widgets::ArrowDirection::RIGHT, {topleft.x + 224, topleft.y + 3}),
      hand_(services.sprites().get("menu_hand")) {
  set_size(SIZE.w, SIZE.h);
  set_overflow(0, 0, 0, 0);
  set_padding(0, 0, 3, 0);
  set_layout(ui_framework::UILayoutType::LIST);
  set_list_style(ui_framework::ListLayoutStyle::ROW);
  set_background(table_background(services.sprites()));

  // Keeps the rows clear of the window's bottom border.
  const int list_height = SIZE.h - MENU_BOTTOM_BORDER_THICKNESS;
  auto header = std::make_shared<IconRow>("Name", nullptr, NAME_WIDTH - 3, ROW_HEIGHT, "Name", empty_icon());
  std::vector<HeaderList::RowPtr> rows;
  for (const auto& unit : data_)
    rows.push_back(std::make_shared<IconRow>(unit->nid, nullptr, NAME_WIDTH - 3, ROW_HEIGHT, unit_name(*unit),
                                             empty_icon()));
  // The rows are 3 pixels narrower than NAME_WIDTH to make room for the padding set below. Each
  // row is named by its unit's nid, which sort_data() relies on to find it again.
  name_list_ = std::make_shared<HeaderList>("name", this, header, std::move(rows), list_height, NAME_WIDTH);
  name_list_->set_padding(3, 0, 0, 0);
  name_list_->set_overflow(0, 0, 0, 0);
  stats_ = std::make_shared<UnitStatisticsTable>(services.database(), data_, list_height + 1);
  add_child(name_list_);
  add_child(stats_);
}

UnitInformationTable::~UnitInformationTable() = default;

int UnitInformationTable::get_page_num() const { return stats_->get_page_num(); }
int UnitInformationTable::get_num_pages() const { return stats_->get_num_pages(); }
const std::string& UnitInformationTable::get_page_title() const { return stats_->get_page_title(); }

// The largest cursor position, not a count of cells: because column 0 and row 0 are the name and
// the header, the totals are themselves the last valid indices.
Point UnitInformationTable::table_size() const {
  return {stats_->num_cols_total(), static_cast<int>(data_.size())};
}

double UnitInformationTable::scrolled_rows() const { return name_list_->scrolled_index(); }

void UnitInformationTable::scroll_down() {
  // No scrolling from the last two rows: with 10 units, a cursor on row 9 or 10 leaves the lists
  // where they are.
  if (cursor_pos_.y >= static_cast<int>(data_.size()) - 1) return;
  name_list_->scroll_down();
  stats_->scroll_down();
}

void UnitInformationTable::scroll_up() {
  if (cursor_pos_.y <= 1) return;
  name_list_->scroll_up();
  stats_->scroll_up();
}

void UnitInformationTable::scroll_left() { stats_->scroll_left(); }
void UnitInformationTable::scroll_right() { stats_->scroll_right(); }

// Returns true only if the cursor reached the cell asked for; a blocked scroll or page turn, an
// unknown direction or a step past the edge gives false. The page's columns are read before any
// page turn, so they describe the page being left.
bool UnitInformationTable::move_cursor(std::string_view direction) {
  const auto [x, y] = cursor_pos_;
  const double s = scrolled_rows();
  const std::vector<int> cols = stats_->col_indices_for_page(get_page_num());
  const bool on_header = y == 0;
  const bool paging_blocked = stats_->is_scrolling();
  Point next{x, y};
  if (direction == "UP") {
    // Scrolls before the cursor reaches the edge of the view. With s = 3, UP scrolls from row 5 or
    // above and DOWN from row 8 or below. While an earlier scroll is still running the step is
    // refused, so the cursor cannot run ahead of the rows.
    if (y <= s + 2) {
      if (name_list_->is_scrolling()) return false;
      scroll_up();
    }
    next = {x, y - 1};
  } else if (direction == "DOWN") {
    if (y >= s + 5) {
      if (name_list_->is_scrolling()) return false;
      scroll_down();
    }
    next = {x, y + 1};
  } else if (direction == "LEFT") {
    // Pulsed before the checks, so the arrow answers the key even when there is no page to turn
    // to.
    left_arrow_.pulse();
    if (x == 0 || !on_header) {
      if (get_page_num() == 0 || paging_blocked) return false;
      scroll_left();
      // In the header, LEFT from the name column lands on the last column of the previous page: if
      // this page starts at column 7, the cursor goes to 6. In a unit row it keeps its row and
      // stays in column 0.
      next = on_header ? Point{cols.front() - 1, 0} : Point{0, y};
    } else {
      next = x == cols.front() ? Point{0, 0} : Point{x - 1, y};
    }
  } else if (direction == "RIGHT") {
    right_arrow_.pulse();
    // A unit row turns the page at once, while the header first walks from the name through the
    // page's columns and turns after the last.
    if (!on_header || (!cols.empty() && x == cols.back())) {
      if (get_page_num() == get_num_pages() - 1 || paging_blocked) return false;
      scroll_right();
      next = {0, y};
    } else {
      next = x == 0 && !cols.empty() ? Point{cols.front(), 0} : Point{x + 1, 0};
    }
  } else {
    return false;
  }
  const Point bounds = table_size();
  const Point clamped{std::clamp(next.x, 0, bounds.x), std::clamp(next.y, 0, bounds.y)};
  cursor_pos_ = clamped;
  // A clamped step means the cursor was already at the edge: UP from row 0 asks for -1, stays at 0
  // and reports false.
  return clamped == next;
}

// In a unit row the column does not matter and the unit is returned; in the header the title and
// sort key of the column are returned with a null unit.
CursorHover UnitInformationTable::cursor_hover() const {
  const auto [x, y] = cursor_pos_;
  if (y > 0 && y <= static_cast<int>(data_.size())) return {data_[static_cast<std::size_t>(y - 1)], {}, {}};
  if (x == 0) return {nullptr, "Name", [](UnitObject& unit) { return SortKey::of(unit_name(unit)); }};
  const Column& column = stats_->get_column_format_by_index(x - 1);
  return {nullptr, column.stat_name, column.sort_by};
}

// Expects the same units in a new order. The cursor is not moved, so it may rest on a different
// unit afterwards.
void UnitInformationTable::sort_data(std::vector<std::shared_ptr<UnitObject>> units) {
  data_ = std::move(units);
  std::vector<std::string> nids;
  for (const auto& unit : data_) nids.push_back(unit->nid);
  std::unordered_map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < nids.size(); ++i) place.emplace(nids[i], i);
  name_list_->sort_rows([&place](const UIComponent& row) {
    // A row whose nid is not in the new order gets a place after every known one.
    const auto found = place.find(row.name());
    return found == place.end() ? place.size() : found->second;
  });
  stats_->sort_rows(nids);
}

const Surface& UnitInformationTable::highlight(int whiteness_step) {
  // The brightened bars are made once, on first use: 16 of them, from k = 0 unchanged to k = 15
  // with 15 / 37.5 = 0.4 white.
  if (highlights_.empty()) {
    const Surface bar = create_highlight_surf(HIGHLIGHT_WIDTH);
    for (int k = 0; k <= HIGHLIGHT_CYCLE_TIME / 2; ++k)
      highlights_.push_back(image_mods::make_white(bar, k / 37.5));
  }
  return highlights_.at(static_cast<std::size_t>(whiteness_step));
}

void UnitInformationTable::place_highlight() {
  remove_surf("highlight");
  if (cursor_pos_.y == 0) return;
  const int c = animation_counters().fps2_360counter.get();
  // Folds the counter into a back-and-forth run from 15 to 0 and up again: 0 gives 15, 15 gives 0
  // and 29 gives 14, so the step stays within the 16 bars.
  const int step = std::abs(c % HIGHLIGHT_CYCLE_TIME - HIGHLIGHT_CYCLE_TIME / 2);
  // The scrolled rows are fractional during a scroll, so the bar glides with the text. Row 1
  // unscrolled lies at 1.75 * 16 = 28 pixels.
  const double row = 0.75 + cursor_pos_.y - scrolled_rows();
  add_surf(highlight(step), {4.0, row * ROW_HEIGHT}, -1, std::string("highlight"));
}

// The order matters: the highlight has to be in place before the table is rendered, and sprites,
// hand, arrows and scroll bar go on top of it.
void UnitInformationTable::draw(Surface& surf) {
  place_highlight();
  engine::blit(surf, to_surf_view(), topleft_);

  // The map sprites of the rows in sight, at or after the scrolled row.
  const double s = scrolled_rows();
  if (const UnitRowSprites* row_sprites = menu_seams().unit_row_sprites.get()) {
    // Rounding up skips a row that is partly under the header. At s = 1.5 the first sprite is that
    // of index 2, placed (2 - 1.5) * 16 = 8 pixels below the header row.
    const int first = static_cast<int>(std::ceil(s));
    const int end = std::min(static_cast<int>(data_.size()), static_cast<int>(std::floor(s)) + VISIBLE_ROWS);
    for (int i = first; i < end; ++i) {
      const int box_y = topleft_.y + padding().top + ROW_HEIGHT + static_cast<int>(std::lround((i - s) * ROW_HEIGHT));
      row_sprites->draw_unit(surf, *data_[static_cast<std::size_t>(i)], "passive",
                             {topleft_.x + 3 - SPRITE_SHIFT, box_y - SPRITE_SHIFT});
    }
  }

  if (cursor_pos_.y == 0 && hand_) {
    const int p = CURSOR_PERTURBATION[static_cast<std::size_t>(animation_counters().fps6_360counter.get() % 8)];
    // Over a statistic, the hand's width is subtracted so that its right edge meets the column's
    // position; NAME_WIDTH is added because that position is counted from the statistics table.
    const int x = cursor_pos_.x == 0 ? 1 + p
                                     : stats_->get_cursor_draw_position_horizontal(cursor_pos_.x) + NAME_WIDTH + p -
                                           hand_.get_width();
    engine::blit(surf, hand_, {topleft_.x + x, topleft_.y + 5});
  }
  left_arrow_.draw(surf);
  right_arrow_.draw(surf);
  if (static_cast<int>(data_.size()) > VISIBLE_ROWS)
    scroll_bar_.draw(surf, {topleft_.x + 231, topleft_.y + 15}, static_cast<int>(std::lround(s)), VISIBLE_ROWS,
                     static_cast<int>(data_.size()));
}

}  // namespace qv
