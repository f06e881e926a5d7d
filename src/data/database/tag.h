#pragma once
// Tag: one unit or class tag; stored as its bare nid text.

#include <string>

#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

struct Tag {
  std::string nid;

  Value save() const { return Value(nid); }
  static Tag restore(const Value& stored) {
    if (!stored.is_string()) throw RecordError("expected a tag text");
    return Tag{stored.as_string()};
  }
};

}  // namespace qv
