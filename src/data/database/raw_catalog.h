#pragma once
// Raw catalogs: database catalogs whose typed records are not built yet.
// A raw record keeps its nid and the stored value exactly as read, so a
// project loads whole and saves back unchanged. Replacing a raw catalog by
// its typed one changes only the member's type in Database.

#include <string>
#include <vector>

#include "utilities/categories.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

// How a raw record finds its nid in its stored value.
struct NidFromField {  // the "nid" entry of a stored map
  static std::string nid_of(const Value& stored);
};
struct NidFromRank {  // weapon ranks: the "rank" entry
  static std::string nid_of(const Value& stored);
};
struct NidFromText {  // records stored as their bare nid text (tags, support ranks)
  static std::string nid_of(const Value& stored);
};
struct NidFromUnitPair {  // support pairs: "<unit1> | <unit2>", "--" for a missing unit
  static std::string nid_of(const Value& stored);
};

template <typename NidRule = NidFromField>
struct RawRecordOf {
  std::string nid;
  Value data;  // the stored form, as read

  Value save() const { return data; }
  static RawRecordOf restore(const Value& stored) { return RawRecordOf{NidRule::nid_of(stored), stored}; }
};

using RawRecord = RawRecordOf<NidFromField>;
using RawCatalog = Data<RawRecord>;
using RawCategorizedCatalog = CategorizedCatalog<RawRecord>;
using RawRankCatalog = Data<RawRecordOf<NidFromRank>>;
using RawTextCatalog = Data<RawRecordOf<NidFromText>>;
using RawSupportPairCatalog = Data<RawRecordOf<NidFromUnitPair>>;

// A catalog kept as one stored value (the movement cost grid).
class RawValueCatalog {
 public:
  Value save() const { return data_; }
  void restore(const Value& stored) { data_ = stored; }
  const Value& data() const { return data_; }

 private:
  Value data_;
};

// The team catalog as stored: [team maps, alliance pairs], or, in older
// files, the plain list of team maps. `keys()` gives the team nids in
// catalog order.
class RawTeamCatalog : public RawValueCatalog {
 public:
  std::vector<std::string> keys() const;
};

}  // namespace qv
