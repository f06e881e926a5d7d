/*
 * Shows an optional header row that stays in place above a column of data rows that scrolls. The
 * data rows live in an inner list component, which is built anew when the rows are replaced and is
 * scrolled by queued animations. Before drawing, the list's pixel scroll is turned into a row
 * index and the rows outside the window are disabled. All this arithmetic uses the height of the
 * first data row, so rows are expected to be equally high.
 */
#include "engine/graphics/ui/header_list.h"

#include <utility>

#include "engine/graphics/ui/premade_animations.h"

namespace qv::ui_framework {

namespace {
// A row whose index lies this much above the scrolled index still shows.
constexpr double kTopRowLinger = 0.4;
}  // namespace

HeaderList::HeaderList(std::string name, UIComponent* parent, RowPtr header_row, std::vector<RowPtr> data_rows,
                       MetricInput height, MetricInput width, int list_overflow)
    : UIComponent(std::move(name), parent),
      header_row_(std::move(header_row)),
      data_rows_(std::move(data_rows)),
      list_overflow_(list_overflow) {
  // The size must be set before the list is built, which reads height(). The height is copied here
  // because the next call moves it away.
  set_size(std::move(width), height);
  set_max_height(std::move(height));
  set_layout(UILayoutType::LIST);
  set_list_style(ListLayoutStyle::COLUMN);
  build_scrollable_list();
  rebuild_children();
}

int HeaderList::row_height() const { return data_rows_.empty() ? 0 : data_rows_.front()->height(); }

double HeaderList::scrolled_index() const {
  const int rh = row_height();
  // A scroll of 40 with rows 16 high gives 2.5; without rows, or with a first row of height 0, the
  // index is 0.
  return rh > 0 ? static_cast<double>(scrollable_list_->scroll().y) / rh : 0;
}

double HeaderList::max_visible_rows() const {
  const int rh = row_height();
  return rh > 0 ? static_cast<double>(scrollable_list_->height()) / rh : 0;
}

void HeaderList::set_header(RowPtr header_row) {
  header_row_ = std::move(header_row);
  rebuild_children();
}

void HeaderList::set_data_rows(std::vector<RowPtr> data_rows) {
  data_rows_ = std::move(data_rows);
  build_scrollable_list();
  rebuild_children();
}

// The new list gets this component as parent but joins its children only in rebuild_children,
// which therefore has to follow.
void HeaderList::build_scrollable_list() {
  auto list = std::make_shared<UIComponent>("list", this);
  list->set_size("100%", height() - (header_row_ ? header_row_->height() : 0));
  list->set_max_height(height());
  list->set_layout(UILayoutType::LIST);
  list->set_list_style(ListLayoutStyle::COLUMN);
  list->set_overflow(2, 2, list_overflow_, 0);
  scrollable_list_ = std::move(list);
  replace_list_rows(data_rows_);
}

void HeaderList::replace_list_rows(const std::vector<RowPtr>& rows) {
  UIComponent& list = *scrollable_list_;
  list.remove_all_children();
  int total = 0;
  for (const RowPtr& row : rows) {
    row->set_max_width(width());
    list.add_child(row);
    total += row->height();
  }
  // Few rows do not shrink the list: rows totalling 48 under a maximum height of 80 still give 80.
  list.set_height(std::max(list.max_height(), total));
}

void HeaderList::rebuild_children() {
  remove_all_children();
  // The header is added before the list because the column layout stacks children in the order
  // they were added.
  if (header_row_) add_child(header_row_);
  add_child(scrollable_list_);
}

void HeaderList::scroll_by(int dy) {
  // Start and end are fixed from the scroll at the time of the call, not from where an animation
  // already queued will finish.
  const Point scroll = scrollable_list_->scroll();
  scrollable_list_->queue_animation({component_scroll_anim({scroll.x, scroll.y}, {scroll.x, scroll.y + dy})});
}

void HeaderList::scroll_down() {
  // The last full window may end inside a row when the height is no
  // multiple of the row height, so the index may pass the limit.
  const double limit = static_cast<double>(data_rows_.size()) - max_visible_rows() + 1;
  // Ten rows in a window of five give a limit of 6. Two rows in that window give -2, so a short
  // list does not scroll.
  if (scrolled_index() >= limit) return;
  scroll_by(row_height());
}

void HeaderList::scroll_up() {
  if (scrolled_index() <= 0) return;
  scroll_by(-row_height());
}

Surface HeaderList::to_surf_view(bool no_cull, bool should_not_cull_on_redraw) {
  UIComponent& list = *scrollable_list_;
  // The scroll and the set of enabled rows may have changed since the last draw, so the list is
  // marked each time.
  list.set_should_redraw();
  const double index = scrolled_index();
  const double visible = max_visible_rows();
  const auto& rows = list.children();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double at = static_cast<double>(i);
    // At index 2.5 with 5 rows visible, rows 3 to 7 are enabled; at 2.3 row 2 still shows, as 2 is
    // not below 1.9.
    if (at < index - kTopRowLinger || at > index + visible)
      rows[i]->disable();
    else
      rows[i]->enable();
  }
  // Drawing comes last, so it sees the rows as just enabled or disabled.
  return UIComponent::to_surf_view(no_cull, should_not_cull_on_redraw);
}

}  // namespace qv::ui_framework
