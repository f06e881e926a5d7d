#pragma once
// The gallery's screens that fail the layout check today: the screen, the
// kinds of fault found there, and what they are. The gallery test lets
// those kinds of fault pass on that screen (printing them) and fails on
// any other; a row whose screen passes again is reported so it can go.
// Shrink this table as screens are fixed; never grow it to hide a new
// fault.

#include <string_view>
#include <vector>

#include "harness/layout_check.h"

namespace qv::gallery {

struct KnownLayoutFailure {
  std::string_view screen;  // a gallery screen's name
  std::vector<test::LayoutFault> faults;
  std::string_view fails;  // what the check finds there
};

const std::vector<KnownLayoutFailure>& known_layout_failures();

}  // namespace qv::gallery
