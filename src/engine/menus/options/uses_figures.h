#pragma once
// The uses figures that item rows of both menu generations show when no
// component gives its own uses display: the item's or its parent item's
// uses, then charges, then cooldown.

#include <optional>
#include <string>
#include <utility>

namespace qv {
class ItemObject;
}

namespace qv::menu_options {

// The data entry as a figure: its text form, or nothing when absent.
std::optional<std::string> data_figure(const ItemObject& item, const char* key);

// The one figure of a uses column: the item's `uses` when it has that
// component; the parent's when the parent has it and it is not 0; then the
// same for `c_uses`; then the item's `cooldown`. Nothing when none applies.
std::optional<std::string> component_uses(const ItemObject& item);

// Current and maximum of a full uses column: the first data entry that is
// present (also at 0) of the item's `uses`, its `c_uses`, the parent's
// `uses`, the parent's `c_uses` and the item's `cooldown`, with its
// `starting_` counterpart. Nothing when none is present.
std::optional<std::pair<std::string, std::string>> full_uses(const ItemObject& item);

// The figure, or "--" for none.
inline std::string or_dashes(const std::optional<std::string>& figure) { return figure.value_or("--"); }

}  // namespace qv::menu_options
