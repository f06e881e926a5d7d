#pragma once
// UnitMenuUI: the unit overview's screen furniture around its table: the
// title box with the page's title, the sort box ("Sort: " and the column
// last sorted by, with a bobbing arrow showing the direction) and the page
// number; and the sorting of the rows.
//
// The screen starts sorted by "Name", DESCENDING, although the rows keep
// the order they were gathered in. SELECT on the column sorted by flips
// the direction; another column keeps it.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/surface.h"
#include "engine/screens/info/unit_information_table.h"

namespace qv {

struct Services;
class UnitObject;

enum class SORT_TYPE { ASCENDING = 0, DESCENDING = 1 };

class UnitMenuUI {
 public:
  static constexpr std::array<int, 4> SORT_ARROW_WIGGLE = {6, 7, 6, 5};

  UnitMenuUI(const Services& services, std::vector<std::shared_ptr<UnitObject>> units);
  ~UnitMenuUI();
  UnitMenuUI(const UnitMenuUI&) = delete;
  UnitMenuUI& operator=(const UnitMenuUI&) = delete;

  const std::string& get_page_title() const { return table_->get_page_title(); }
  int get_page_num() const { return table_->get_page_num(); }
  int get_num_pages() const { return table_->get_num_pages(); }
  CursorHover cursor_hover() const { return table_->cursor_hover(); }
  bool move_cursor(std::string_view direction) { return table_->move_cursor(direction); }
  // Sorts the rows by the header's key; stable in both directions.
  void sort_data(const CursorHover& header);
  Surface draw(Surface surf);

  const std::vector<std::shared_ptr<UnitObject>>& data() const { return data_; }
  const std::string& sort_by() const { return sort_by_; }
  SORT_TYPE sort_direction() const { return sort_direction_; }
  UnitInformationTable& table() { return *table_; }

 private:
  std::vector<std::shared_ptr<UnitObject>> data_;
  std::string sort_by_ = "Name";
  SORT_TYPE sort_direction_ = SORT_TYPE::DESCENDING;
  int sort_arrow_wiggle_index_ = 0;
  Surface title_box_;
  Surface sort_box_;
  Surface sort_arrow_;
  Surface sort_arrow_flipped_;
  std::shared_ptr<UnitInformationTable> table_;
};

}  // namespace qv
