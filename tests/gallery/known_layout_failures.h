#pragma once
// The gallery's screens that fail the layout check today, each with what
// fails. The gallery test reports their faults without failing; a screen
// that passes again is reported too, so its row can go. Shrink this table
// as screens are fixed; never grow it to hide a new fault.

#include <string_view>
#include <vector>

namespace qv::gallery {

struct KnownLayoutFailure {
  std::string_view screen;  // a gallery screen's name
  std::string_view fails;   // what the check finds there
};

const std::vector<KnownLayoutFailure>& known_layout_failures();

}  // namespace qv::gallery
