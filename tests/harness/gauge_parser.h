#pragma once
// An equation parser for tests of HP and mana: maximum HP from the HP stat,
// maximum mana 10, every other equation 0.

#include <string_view>

#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "utilities/value.h"

namespace qv::test {

class GaugeParser final : public Parser {
 public:
  bool has_member(std::string_view member) const override { return member == "mana" || member == "hitpoints"; }
  Value call(std::string_view member, const UnitObject& unit) const override {
    return member == "mana" ? Value(10) : Value(unit.get_stat("HP"));
  }
  Value get(std::string_view, const UnitObject&) const override { return 0; }
  Value get_expression(std::string_view, const UnitObject&) const override { return 0; }
};

}  // namespace qv::test
