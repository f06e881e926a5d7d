#pragma once
// Support ranks, from the lowest to the highest: ranks compare by their
// place in the catalog. Stored as the list of rank nids.

#include <string>
#include <utility>
#include <vector>

#include "utilities/data.h"
#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

struct SupportRank {
  std::string nid;

  Value save() const { return Value(nid); }
  static SupportRank restore(const Value& stored) {
    if (!stored.is_string()) throw RecordError("expected a support rank nid");
    return SupportRank{stored.as_string()};
  }
};

class SupportRankCatalog : public Data<SupportRank> {
 public:
  SupportRankCatalog() = default;
  explicit SupportRankCatalog(const std::vector<std::string>& nids);
  // The database's starting ranks: "C", "B", "A".
  static SupportRankCatalog with_defaults() { return SupportRankCatalog({"C", "B", "A"}); }

  // Appends a rank named by the next free name from "C".
  SupportRank& add_new_default();
};

}  // namespace qv
