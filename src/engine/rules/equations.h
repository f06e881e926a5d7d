#pragma once
// The project's equations as the rules reach them: named formulas of a
// unit (maximum HP, movement, mana, ...). A compiled equation answers as a
// member named by its nid in lower case (`hitpoints` for HITPOINTS), and
// by its exact nid through `get`. Nothing is memoised: every call sees the
// unit's current stats and bonuses.
//
// `equations::parser()` answers the installed parser at every use (callers
// never keep it). `equations::clear()` compiles the database's equations
// into a new parser and installs it (see equation_parser.h); the database
// load calls it, and start-up once. Before the first `clear`, a stand-in
// answers `hitpoints` (the unit's HP stat with its bonus) and `movement`
// (its MOV stat with its bonus) and nothing else.
//
// An equation is evaluated natively when its text stays in a small
// arithmetic subset (native_equation.h), otherwise by the embedded
// interpreter through the installed `EquationBackEnd`; both give the same
// values. Evaluation errors (a division by zero, an unknown name, endless
// recursion) raise ScriptError; nothing here catches them.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/script_error.h"
#include "utilities/value.h"

namespace qv {

class Database;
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
  // An ad-hoc text rewritten like a stored equation and evaluated at once.
  virtual Value get_expression(std::string_view text, const UnitObject& unit) const = 0;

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

// The interpreter's side of the equations, which start-up installs from the
// script bridge.
struct EquationSource {
  std::string nid;
  std::string text;  // rewritten
};

// Answers a call of the compiled equation at that index (catalog order of
// the kept equations) from inside a compiled text.
using EquationCallback = std::function<Value(std::size_t index, const UnitObject& unit)>;

// The equations compiled by the interpreter: one shared table.
class CompiledEquations {
 public:
  virtual ~CompiledEquations() = default;
  virtual Value call(std::size_t index, const UnitObject& unit) const = 0;
  // Evaluates a rewritten ad-hoc text against the same table.
  virtual Value evaluate(const std::string& text, const UnitObject& unit) const = 0;
};

class EquationBackEnd {
 public:
  virtual ~EquationBackEnd() = default;
  // Compiles every equation into one table in which an equation's name
  // calls `callback`. Throws ScriptError naming the equation for a text
  // that is no valid expression or a nid that is no valid name.
  virtual std::unique_ptr<CompiledEquations> compile(const std::vector<EquationSource>& equations,
                                                     EquationCallback callback) = 0;
};

// An equation's value as a whole number, cut toward zero (what the unit's
// gauges store); 0 for a value that is no number.
int whole_number(const Value& value);

namespace equations {

Parser& parser();
// Installs the parser the rules use from now on; null puts the stand-in back.
void install_parser(std::unique_ptr<Parser> parser);

// Which path evaluates the equations.
enum class Paths { Native, ReferenceOnly };

// A parser of the database's equation and stat catalogs. Throws
// ScriptError naming the equation when one cannot be compiled.
std::unique_ptr<Parser> make_parser(const Database& database, Paths paths = Paths::Native);
// Compiles the single database's equations, on the paths last set (native
// at first), and installs the result.
void clear();
// The switch that forces every equation onto the reference path (start-up
// sets it from the environment variable QV_EQUATIONS=reference); it takes
// effect at the next `clear`.
void set_paths(Paths paths);

// The interpreter's side; null leaves equations outside the native subset
// failing with a ScriptError when called.
void install_back_end(std::unique_ptr<EquationBackEnd> back_end);
EquationBackEnd* back_end();

}  // namespace equations

}  // namespace qv
