#pragma once
// The project's equations as the rules reach them: named formulas of a
// unit (maximum HP, movement, mana, ...). A compiled equation answers as a
// member named by its nid in lower case (`hitpoints` for HITPOINTS), and
// by its exact nid through `get`. Nothing is memoised: every call sees the
// unit's current stats and bonuses.
//
// `equations::parser()` answers the installed parser at every use (callers
// never keep it). Until the equation compiler is installed, a stand-in
// answers `hitpoints` (the unit's HP stat with its bonus) and `movement`
// (its MOV stat with its bonus) and nothing else.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "utilities/value.h"

namespace qv {

class UnitObject;

// A member asked for that no compiled equation provides.
class EquationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Parser {
 public:
  virtual ~Parser() = default;

  // Whether an equation answers under that lower-case member name.
  virtual bool has_member(std::string_view member) const = 0;
  // The equation's value for the unit (a whole number, or a fraction for an
  // equation written with "float"); EquationError when no equation
  // answers under that name.
  virtual Value call(std::string_view member, const UnitObject& unit) const = 0;
  // The value of the equation of exactly that nid; 0 when none was compiled.
  virtual Value get(std::string_view nid, const UnitObject& unit) const = 0;

  // Members with a value for a project that lacks the equation.
  Value get_mana(const UnitObject& unit) const { return call_or("mana", unit, 0); }
  Value get_max_fatigue(const UnitObject& unit) const { return call_or("max_fatigue", unit, 10); }
  Value get_initiative(const UnitObject& unit) const { return call_or("initiative", unit, 0); }
  Value get_max_guard(const UnitObject& unit) const { return call_or("max_guard", unit, 10); }
  Value get_gauge_inc(const UnitObject& unit) const { return call_or("gauge_increase", unit, 2); }
  Value get_guard_exp(const UnitObject& unit) const { return call_or("guard_exp", unit, 10); }
  Value get_xcom_movement(const UnitObject& unit) const { return call_or("xcom_movement", unit, 0); }

 private:
  Value call_or(std::string_view member, const UnitObject& unit, int fallback) const {
    return has_member(member) ? call(member, unit) : Value(fallback);
  }
};

// An equation's value as a whole number, cut toward zero (what the unit's
// gauges store); 0 for a value that is no number.
int whole_number(const Value& value);

namespace equations {

Parser& parser();
// Installs the parser the rules use from now on; null puts the stand-in back.
void install_parser(std::unique_ptr<Parser> parser);

}  // namespace equations

}  // namespace qv
