/*
 * Compares two versions for difference only, without "." and "-", so "1.2.3" and "1-23" count as
 * the same.
 */
#include "editor/updater/version_check.h"

#include <string>

namespace qv {

namespace {
std::string without_separators(std::string_view version) {
  std::string out;
  for (char c : version)
    if (c != '.' && c != '-') out += c;
  return out;
}
}  // namespace

bool check_version(std::string_view a, std::string_view b) { return without_separators(a) != without_separators(b); }

}  // namespace qv
