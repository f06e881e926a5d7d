#include "engine/rules/equations.h"

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/game/model_seams.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equation_parser.h"

namespace qv {

namespace {

// Answers what the unit needs before the project's equations are compiled.
class StandInParser final : public Parser {
 public:
  bool has_member(std::string_view member) const override { return stat_of(member) != nullptr; }
  Value call(std::string_view member, const UnitObject& unit) const override {
    const char* stat = stat_of(member);
    if (!stat) throw EquationError(fmt::format("No equation answers {}", member));
    return unit.get_stat(stat);
  }
  Value get(std::string_view, const UnitObject&) const override { return 0; }
  Value get_expression(std::string_view text, const UnitObject&) const override {
    const std::string message = fmt::format("RuntimeError: no equations are compiled to evaluate {}", text);
    throw ScriptError(message, message);
  }

 private:
  static const char* stat_of(std::string_view member) {
    if (member == "hitpoints") return "HP";
    if (member == "movement") return "MOV";
    return nullptr;
  }
};

std::unique_ptr<Parser>& installed_parser() { return model_seams().equation_parser; }

std::unique_ptr<EquationBackEnd>& installed_back_end() { return model_seams().equation_back_end; }

}  // namespace

int whole_number(const Value& value) {
  // The casts drop the fraction without rounding: 7.9 gives 7 and -7.9 gives -7.
  if (value.is_int()) return static_cast<int>(value.as_int());
  if (value.is_float()) return static_cast<int>(value.as_float());
  if (value.is_bool()) return value.as_bool() ? 1 : 0;
  return 0;
}

namespace equations {

Parser& parser() {
  std::unique_ptr<Parser>& parser = installed_parser();
  if (!parser) parser = std::make_unique<StandInParser>();
  return *parser;
}

void install_parser(std::unique_ptr<Parser> parser) { installed_parser() = std::move(parser); }

std::unique_ptr<Parser> make_parser(const Database& database, Paths paths) {
  std::vector<std::string> stats;
  for (const auto& stat : database.stats) stats.push_back(stat.nid);
  std::vector<std::pair<std::string, std::string>> equations;
  for (const Equation& equation : database.equations) equations.emplace_back(equation.nid, equation.expression);
  return std::make_unique<EquationParser>(stats, equations, back_end(), paths);
}

namespace {

Paths& chosen_paths() { return model_seams().equation_paths; }

}  // namespace

// The new parser is built in full before it is installed, so when an equation fails to compile and
// throws, the previous parser stays in place.
void clear() { install_parser(make_parser(db(), chosen_paths())); }

void set_paths(Paths paths) { chosen_paths() = paths; }

void install_back_end(std::unique_ptr<EquationBackEnd> back_end) { installed_back_end() = std::move(back_end); }

EquationBackEnd* back_end() { return installed_back_end().get(); }

}  // namespace equations

}  // namespace qv
