#pragma once
// The credits screen's headings: the catalog's entries sorted by category
// and heading (equal ones keep their catalog order), each category as an
// unselectable row followed by its distinct headings with their entries.

#include <string>
#include <vector>

namespace qv {

struct CreditEntry;
class CreditCatalog;

struct CreditOptions {
  std::vector<std::string> options;  // category and heading rows in order
  std::vector<bool> ignore;          // true for a category row
  std::vector<std::vector<const CreditEntry*>> credits;  // empty for a category row
};

CreditOptions populate_options(const CreditCatalog& credit_catalog);

}  // namespace qv
