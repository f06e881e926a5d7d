#pragma once
// The table of state names: every name a screen may be pushed under, the
// class whose new instance a push of that name builds, and whether that
// class is drawn over the state below it (`transparent`).

#include <span>
#include <string_view>

namespace qv {

struct StateNameRow {
  std::string_view name;
  std::string_view class_name;
  bool transparent;
};

// The engine's 122 rows, in table order.
std::span<const StateNameRow> state_name_table();

}  // namespace qv
