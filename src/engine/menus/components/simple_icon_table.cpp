/*
 * Deals a flat list of entries across columns row by row, so entry i is in column i % columns at
 * row i / columns. New data of the same length is written into the existing rows, while another
 * length goes through rebuild, which makes the rows afresh and keeps the scroll positions. Both
 * ways end in the layout step, which derives the widths and heights of rows, columns, container
 * and table from data_. Sideways scrolling moves table_container_, and the layout disables the
 * columns out of sight.
 */
#include "engine/menus/components/simple_icon_table.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/ui/premade_animations.h"

namespace qv::menus {

namespace {

using ui_framework::HeaderList;
using ui_framework::IconInput;
using ui_framework::IconRow;

constexpr std::string_view FONT = "text";
constexpr double COLUMN_SCROLL_MS = 125;

// Pictures compare by identity, not by content: two components are the same only if they are one
// shared object. Inputs of the same kind that are neither surface nor component count as equal.
bool same_picture(const IconInput& a, const IconInput& b) {
  if (a.index() != b.index()) return false;
  if (const auto* surf = std::get_if<Surface>(&a)) return surf->same_as(std::get<Surface>(b));
  if (const auto* component = std::get_if<std::shared_ptr<ui_framework::UIComponent>>(&a))
    return *component == std::get<std::shared_ptr<ui_framework::UIComponent>>(b);
  return true;
}

int picture_width(const IconInput& picture) {
  if (const auto* surf = std::get_if<Surface>(&picture)) return surf->get_width();
  // A component pointer may be null and then takes no width.
  if (const auto* component = std::get_if<std::shared_ptr<ui_framework::UIComponent>>(&picture))
    return *component ? (*component)->width() : 0;
  return 0;
}

// The width an entry's row needs: its picture and its text line (one pixel
// wider than the text).
int entry_width(const TableEntry& entry) { return picture_width(entry.picture) + text_width(FONT, entry.text) + 1; }

}  // namespace

bool operator==(const TableEntry& a, const TableEntry& b) {
  return a.text == b.text && a.payload == b.payload && a.bare == b.bare && same_picture(a.picture, b.picture);
}

SimpleIconTable::SimpleIconTable(SpriteDict& sprites, std::string name, UIComponent* parent,
                                 std::vector<TableEntry> initial_data, IconTableOptions options)
    : UIComponent(std::move(name), parent),
      sprites_(sprites),
      num_display_columns_(std::max(options.num_columns, 1)),
      num_rows_(options.num_rows),
      row_width_(options.row_width),
      background_(std::move(options.background)),
      orientation_(options.orientation),
      text_align_(options.option_text_align),
      row_height_(options.default_row_height) {
  set_layout(ui_framework::UILayoutType::LIST);
  set_list_style(ui_framework::ListLayoutStyle::COLUMN);
  set_overflow(20, 20, 12, 12);
  if (options.title) {
    header_ = std::make_shared<ui_framework::PlainTextLine>("header", this, *options.title, std::string(FONT));
    add_child(header_);
  }
  table_container_ = std::make_shared<UIComponent>("table_container", this);
  table_container_->set_layout(ui_framework::UILayoutType::LIST);
  table_container_->set_list_style(ui_framework::ListLayoutStyle::ROW);
  table_container_->set_overflow(20, 20, 12, 12);
  add_child(table_container_);
  // Comes last because it fills table_container_ and measures header_ through row_width().
  rebuild(std::move(initial_data));
}

int SimpleIconTable::calculate_num_cols(int rows, int display_columns, std::size_t entries,
                                        TableOrientation orientation) {
  // A horizontal table needs a row count; without one it keeps the shown columns.
  if (orientation == TableOrientation::VERTICAL || rows <= 0) return std::max(display_columns, 1);
  // Rounded up: 7 entries in 3 rows give (7 + 2) / 3 = 3 columns. An empty table still gets one,
  // so the dealing by i % columns never divides by zero.
  return std::max(1, static_cast<int>((entries + static_cast<std::size_t>(rows) - 1) / static_cast<std::size_t>(rows)));
}

SimpleIconTable::RowPtr SimpleIconTable::construct_row(const TableEntry& entry) const {
  auto row = std::make_shared<IconRow>(entry.text, nullptr, row_width(), row_height_, entry.text, entry.picture,
                                       entry.bare ? HAlignment::LEFT : text_align_, std::string(FONT),
                                       std::any(entry.payload));
  row->set_overflow(15, 0, 15, 0);
  return row;
}

void SimpleIconTable::make_columns(int count) {
  // With the count unchanged the column components stay and only receive new rows later.
  if (static_cast<int>(column_components_.size()) == count) return;
  column_components_.clear();
  table_container_->remove_all_children();
  for (int k = 0; k < count; ++k) {
    // The size passed here still rests on the earlier column_data_; reset_layout sets the final
    // one once the new rows are dealt.
    auto column = std::make_shared<HeaderList>("column" + std::to_string(k), table_container_.get(), nullptr,
                                               std::vector<HeaderList::RowPtr>{}, table_height(), row_width());
    column->set_overflow(20, 20, 12, 0);
    column_components_.push_back(column);
    table_container_->add_child(column);
  }
}

void SimpleIconTable::rebuild(std::vector<TableEntry> entries) {
  // Both scrolls are read first, since make_columns may throw the columns away.
  const int kept_row_scroll = column_components_.empty() ? 0 : column_components_.front()->scrollable_list().scroll().y;
  const int kept_column_scroll = table_container_->scroll().x;
  // Must precede make_columns and construct_row, which size by row_width(), and that measures
  // data_.
  data_ = std::move(entries);
  make_columns(calculate_num_cols(num_rows_, num_display_columns_, data_.size(), orientation_));
  const std::size_t columns = column_components_.size();
  column_data_.assign(columns, {});
  for (std::size_t i = 0; i < data_.size(); ++i) {
    RowPtr row = construct_row(data_[i]);
    // The tallest row sets the height for the table, and the value does not drop back here when
    // later rows are lower.
    row_height_ = std::max(row_height_, row->height());
    // With 3 columns, entries 0, 3 and 6 go to column 0 and 1 and 4 to column 1.
    column_data_[i % columns].push_back(std::move(row));
  }
  reset_layout();
  for (std::size_t k = 0; k < columns; ++k) {
    HeaderList& column = *column_components_[k];
    column.set_data_rows({column_data_[k].begin(), column_data_[k].end()});
    // The scroll of the first column is given to every column, so the rows stay level across the
    // table.
    column.scrollable_list().set_scroll(0, kept_row_scroll);
  }
  table_container_->set_scroll(kept_column_scroll, 0);
}

void SimpleIconTable::set_data(std::vector<TableEntry> entries) {
  if (entries == data_) return;
  if (entries.size() != data_.size()) {
    rebuild(std::move(entries));
    return;
  }
  const std::size_t columns = column_data_.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TableEntry& entry = entries[i];
    // The same dealing as in rebuild; the two must agree or entries would land in the wrong rows.
    IconRow& row = *column_data_[i % columns][i / columns];
    row.set_icon(entry.picture);
    row.set_text(entry.text);
    row.set_data(std::any(entry.payload));
  }
  // Replaced before the layout, which takes the column width from data_.
  data_ = std::move(entries);
  reset_layout();
}

void SimpleIconTable::set_title(const std::string& title) {
  // A table built without a title has no header, and this does not add one.
  if (!header_ || header_->text() == title) return;
  header_->set_text(title);
  reset_layout();
}

int SimpleIconTable::row_width() const {
  if (row_width_ > 0) return row_width_;
  int widest = 0;
  for (const TableEntry& entry : data_) widest = std::max(widest, entry_width(entry));
  // The title spans the shown columns, so each must carry its share: a text 99 pixels wide over 2
  // columns asks for (99 + 1) / 2 = 50.
  if (header_) widest = std::max(widest, (text_width(FONT, header_->text()) + 1) / num_display_columns_);
  return widest;
}

int SimpleIconTable::max_rows_in_cols() const {
  std::size_t longest = 0;
  for (const auto& column : column_data_) longest = std::max(longest, column.size());
  return static_cast<int>(longest);
}

int SimpleIconTable::table_height() const {
  // A fixed row count reserves its full height even with fewer entries; otherwise the longest
  // column decides.
  return (num_rows_ > 0 ? num_rows_ : max_rows_in_cols()) * row_height_;
}

// Measured in columns: 60 pixels at a width of 40 is 1.5.
double SimpleIconTable::table_scroll() const {
  const int width = row_width();
  return width > 0 ? static_cast<double>(table_container_->scroll().x) / width : 0;
}

// The target is one column from the scroll at the time of the call, so a call during a running
// scroll would start between two columns. Callers should wait until it has ended.
void SimpleIconTable::scroll_left() {
  const Point now = table_container_->scroll();
  table_container_->queue_animation(
      {ui_framework::component_scroll_anim({now.x, now.y}, {now.x - row_width(), now.y}, COLUMN_SCROLL_MS)});
}

void SimpleIconTable::scroll_right() {
  const Point now = table_container_->scroll();
  table_container_->queue_animation(
      {ui_framework::component_scroll_anim({now.x, now.y}, {now.x + row_width(), now.y}, COLUMN_SCROLL_MS)});
}

void SimpleIconTable::reset_layout() {
  const int width = row_width();
  const int height = table_height();
  for (const auto& rows : column_data_)
    for (const RowPtr& row : rows) {
      row->set_width(width);
      row->set_max_width(width);
    }
  const double scrolled = table_scroll();
  const int columns = static_cast<int>(column_components_.size());
  for (int k = 0; k < columns; ++k) {
    HeaderList& column = *column_components_[static_cast<std::size_t>(k)];
    column.set_size(width, height);
    column.set_max_height(height);
    // The quarter column of tolerance absorbs small offsets. Scrolled by 1 with 2 columns shown, k
    // below 0.75 or above 2.25 is disabled, which leaves columns 1 and 2.
    if (k < scrolled - 0.25 || k > scrolled - 0.75 + num_display_columns_)
      column.disable();
    else if (!column.enabled())
      column.enable();
  }
  // The container is as wide as all columns, but its maximum is the shown ones; the difference is
  // what can be scrolled.
  table_container_->set_size(columns * width, height);
  table_container_->set_max_width(num_display_columns_ * width);
  const engine::Size size{num_display_columns_ * width, height + (header_ ? header_->height() : 0)};
  // Compared before set_size, which would make the two equal.
  const bool resized = size != tsize();
  set_size(size.w, size.h);
  set_max_width(size.w);
  set_max_height(size.h);
  if (!background_) return;
  // The background is made again only for a new size or when there is none yet, so changes of text
  // alone keep it. Names containing "menu_bg" give a frame 10 pixels larger than the table each
  // way; others are used as sprites at their own size.
  if (resized || !props().bg) {
    if (background_->find("menu_bg") != std::string::npos)
      set_background(create_base_surf(size.w + 10, size.h + 10, *background_));
    else
      set_background(sprites_.get(*background_));
  }
}

}  // namespace qv::menus
