#pragma once
// HeaderList: a header row above a column of rows that scrolls one row at
// a time with a short animation (125 ms) and draws only the rows inside
// its window: before each draw the rows outside it are disabled (they keep
// their place as transparent boxes) and the others enabled.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ui/ui_component.h"

namespace qv::ui_framework {

class HeaderList : public UIComponent {
 public:
  using RowPtr = std::shared_ptr<UIComponent>;

  explicit HeaderList(std::string name = "", UIComponent* parent = nullptr, RowPtr header_row = nullptr,
                      std::vector<RowPtr> data_rows = {}, MetricInput height = "100%", MetricInput width = "100%",
                      int list_overflow = 6);

  const RowPtr& header_row() const { return header_row_; }
  const std::vector<RowPtr>& data_rows() const { return data_rows_; }
  UIComponent& scrollable_list() const { return *scrollable_list_; }

  // The height of the first row; 0 without rows.
  int row_height() const;
  // The list's scroll in rows (fractional while scrolling); 0 without rows.
  double scrolled_index() const;
  double index_scrolled() const { return scrolled_index(); }
  // The list's visible height in rows; 0 without rows.
  double max_visible_rows() const;

  // The scrolling list keeps the height it was given.
  void set_header(RowPtr header_row);
  void set_data_rows(std::vector<RowPtr> data_rows);
  // Orders the rows shown by key (ascending; equal keys keep their order);
  // data_rows keeps its order.
  template <class KeyFn>
  void sort_rows(KeyFn key);

  // Both do nothing at their end and while the list still moves.
  void scroll_down();
  void scroll_up();
  bool is_scrolling() const { return scrollable_list_->is_animating(); }

  Surface to_surf_view(bool no_cull = false, bool should_not_cull_on_redraw = true) override;

 private:
  void build_scrollable_list();
  void rebuild_children();
  void replace_list_rows(const std::vector<RowPtr>& rows);
  void scroll_by(int dy);

  RowPtr header_row_;
  std::vector<RowPtr> data_rows_;
  int list_overflow_;
  std::shared_ptr<UIComponent> scrollable_list_;
};

template <class KeyFn>
void HeaderList::sort_rows(KeyFn key) {
  std::vector<RowPtr> rows = scrollable_list_->children();
  std::stable_sort(rows.begin(), rows.end(), [&](const RowPtr& a, const RowPtr& b) { return key(*a) < key(*b); });
  replace_list_rows(rows);
  set_should_redraw();
}

}  // namespace qv::ui_framework
