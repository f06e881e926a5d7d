#pragma once
// A fresh game with the four default teams and units placed by hand, for
// the phase and initiative tests. Each unit's initiative value comes from a
// table the test fills.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "harness/singletons.h"

namespace qv::test {

// Answers `initiative` from a table by unit nid (0 for a unit not in it).
class TableInitiative final : public Parser {
 public:
  explicit TableInitiative(std::map<std::string, Value>& values) : values_(values) {}
  bool has_member(std::string_view member) const override { return member == "initiative"; }
  Value call(std::string_view, const UnitObject& unit) const override {
    const auto found = values_.find(unit.nid);
    return found == values_.end() ? Value(0) : found->second;
  }
  Value get(std::string_view, const UnitObject& unit) const override { return call("initiative", unit); }
  Value get_expression(std::string_view, const UnitObject&) const override { return Value(0); }

 private:
  std::map<std::string, Value>& values_;
};

class TurnOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_singletons();
    equations::install_parser(std::make_unique<TableInitiative>(initiative_values));
  }
  void TearDown() override { reset_singletons(); }

  // A registered unit of the team, at the position when one is given.
  std::shared_ptr<UnitObject> add_unit(const std::string& nid, const std::string& team,
                                       std::optional<Point> position = Point{0, 0}, std::optional<int> initiative = {}) {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->team = team;
    unit->position = position;
    game().register_unit(unit);
    if (initiative) initiative_values[nid] = Value(*initiative);
    return unit;
  }

  static void set_constant(const char* nid, Value value) { db().constants.get(nid)->set_value(std::move(value)); }

  std::map<std::string, Value> initiative_values;
};

}  // namespace qv::test
