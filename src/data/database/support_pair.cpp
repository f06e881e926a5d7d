/*
 * Turns a pair's two units into one derived nid and back, and finds pairs regardless of unit
 * order.
 */
#include "data/database/support_pair.h"

namespace qv {

namespace {
constexpr std::string_view SEPARATOR = " | ";
constexpr std::string_view MISSING = "--";

// Unset and empty units look the same in the nid, so both read back as unset.
std::string_view shown(const std::optional<std::string>& unit) {
  return unit && !unit->empty() ? std::string_view(*unit) : MISSING;
}

std::optional<std::string> unit_of(std::string_view part) {
  if (part == MISSING || part.empty()) return std::nullopt;
  return std::string(part);
}
}  // namespace

std::string SupportPairPrefab::nid() const {
  std::string out(shown(unit1));
  out += SEPARATOR;
  out += shown(unit2);
  return out;
}

void SupportPairPrefab::set_nid(std::string_view nid) {
  // Splits at the first separator: "Ann | --" gives unit1 "Ann" and no unit2. Text without a
  // separator is taken as unit1 alone.
  const std::size_t at = nid.find(SEPARATOR);
  if (at == std::string_view::npos) {
    unit1 = unit_of(nid);
    unit2.reset();
    return;
  }
  unit1 = unit_of(nid.substr(0, at));
  unit2 = unit_of(nid.substr(at + SEPARATOR.size()));
}

std::vector<const SupportPairPrefab*> SupportPairCatalog::get_pairs(std::string_view a, std::string_view b) const {
  std::vector<const SupportPairPrefab*> out;
  for (const SupportPairPrefab& pair : *this) {
    // An unset unit equals no text, not even an empty one. When a and b are the same both tests
    // agree, yet the pair is added once.
    const bool forward = pair.unit1 == a && pair.unit2 == b;
    const bool backward = pair.unit1 == b && pair.unit2 == a;
    if (forward || backward) out.push_back(&pair);
  }
  return out;
}

}  // namespace qv
