#pragma once
// The census of lending components: skill components of the nid
// "item_override", which lend item components to every item of their
// unit. Every component is made by ComponentClass::make, which counts the
// lending ones it makes and has each counted off when its last owner lets
// it go (a database record, a unit's skill, an action kept for reversal,
// a script).
//
// While none exists no unit can lend, so the item hooks, which all ask
// for lent components, know at once that there are none to walk. The
// count never goes stale: it follows the components themselves, not the
// skills that hold them.

#include <cstddef>
#include <string_view>

namespace qv {

// The nid of the skill component that lends item components.
inline constexpr std::string_view kLendingComponent = "item_override";

// How many lending components exist now.
std::size_t live_lending_components();

}  // namespace qv
