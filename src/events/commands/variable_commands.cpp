// Game and level variables: set, increase and change in place. The game
// and level commands are twins that differ only in their table, their
// action and the words of their messages; every change is an action, so it
// is saved and the turnwheel undoes it.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/game/game_state.h"
#include "events/commands/command_expression.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"
#include "utilities/primitive_counter.h"

namespace qv {
namespace {

struct VariableTable {
  std::string_view scope;  // "game" or "level": the words of the messages
  PrimitiveCounter GameState::*vars;
  std::shared_ptr<Action> (*set)(const GameState& game, std::string nid, Value value);
};

template <typename SetVar>
std::shared_ptr<Action> make_set(const GameState& game, std::string nid, Value value) {
  return std::make_shared<SetVar>(game, std::move(nid), std::move(value));
}

constexpr VariableTable kGameTable{"game", &GameState::game_vars, make_set<SetGameVar>};
constexpr VariableTable kLevelTable{"level", &GameState::level_vars, make_set<SetLevelVar>};

// Numbers add (a fraction when either is one), texts, lists and tuples
// join; any other pair is the command's error and stops the event.
Value add_values(const Value& current, const Value& amount) {
  if (current.is_int() && amount.is_int()) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(current.as_int(), amount.as_int(), &sum))
      throw std::overflow_error(fmt::format("{} + {} does not fit a whole number", current.repr(), amount.repr()));
    return Value(sum);
  }
  if (current.is_number() && amount.is_number()) return Value(current.as_number() + amount.as_number());
  if (current.is_string() && amount.is_string()) return Value(current.as_string() + amount.as_string());
  if ((current.is_list() && amount.is_list()) || (current.is_tuple() && amount.is_tuple())) {
    std::vector<Value> joined = current.items();
    joined.insert(joined.end(), amount.items().begin(), amount.items().end());
    return current.is_list() ? Value::list(std::move(joined)) : Value::tuple(std::move(joined));
  }
  throw std::invalid_argument(fmt::format("unsupported operand type(s) for +: '{}' and '{}'", current.type_name(),
                                          amount.type_name()));
}

void set_var(const VariableTable& table, Event& event, const CommandArguments& args, const FlagSet& flags) {
  Value value = evaluate_expression(event, args, flags);
  if (!is_primitive_or_primitive_collection(value)) {
    QV_ERROR("{}_var: {} is not a valid variable", table.scope, value.repr());
    return;
  }
  action::apply(table.set(event.game_state(), args.text("nid"), std::move(value)));
}

// Without an expression (or, from a code-flavoured script, with any false
// value) the variable grows by 1.
void inc_var(const VariableTable& table, Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("nid");
  const Value current = (event.game_state().*table.vars).get(nid, Value(0));
  const bool given = flags.contains("from_python") ? args.value("expression").truthy()
                                                   : !args.text("expression").empty();
  if (!given) {
    action::apply(table.set(event.game_state(), nid, add_values(current, Value(1))));
    return;
  }
  const Value amount = evaluate_expression(event, args, flags);
  if (!is_primitive_or_primitive_collection(amount)) {
    QV_ERROR("inc_{}_var: {} is not a valid variable", table.scope, amount.repr());
    return;
  }
  action::apply(table.set(event.game_state(), nid, add_values(current, amount)));
}

// Clears the event's "it" however the evaluation ends.
class ItScope {
 public:
  ItScope(Event& event, Value copy) : event_(event) { event_.text_evaluator().set_it(std::move(copy)); }
  ~ItScope() { event_.text_evaluator().set_it(Value()); }
  ItScope(const ItScope&) = delete;
  ItScope& operator=(const ItScope&) = delete;

 private:
  Event& event_;
};

// The expression works on a private deep copy of the variable, named "it";
// the changed copy is stored by an action, so the stored old value stays
// as it was for the turnwheel.
void modify_var(const VariableTable& table, Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("nid");
  const PrimitiveCounter& vars = event.game_state().*table.vars;
  if (!vars.contains(nid)) {
    QV_ERROR("modify_{}_var: {} does not exist as a {}_var!", table.scope, nid, table.scope);
    return;
  }
  const std::string expression = args.text("expression");
  Value copy;
  {
    const ItScope scope(event, vars.get(nid));
    try {
      // The evaluator hands the script its own copy of "it": the pair gives
      // back the expression's value and that copy after the change. The
      // line break keeps a trailing comment from closing the pair.
      const Value pair = event.text_evaluator().direct_eval("((" + expression + "\n), it)");
      if (!pair.is_tuple() || pair.items().size() != 2) throw std::runtime_error("no value");
      const Value& result = pair.items()[0];
      if (!result.is_none())
        QV_WARNING(
            "modify_{}_var: {} has a return value of {}: this value will be discarded. Perhaps you meant to use the "
            "`{}_var` command instead?",
            table.scope, expression, result.repr(), table.scope);
      copy = pair.items()[1];
    } catch (const std::exception&) {
      QV_ERROR("modify_{}_var: cannot evaluate {}!", table.scope, expression);
      return;
    }
  }
  if (!is_primitive_or_primitive_collection(copy)) {
    QV_ERROR("modify_{}_var: {} is not a valid variable!", table.scope, copy.repr());
    return;
  }
  action::apply(table.set(event.game_state(), nid, std::move(copy)));
}

template <const VariableTable& Table, auto Command>
void twin(Event& event, const CommandArguments& args, const FlagSet& flags) {
  Command(Table, event, args, flags);
}

}  // namespace

void register_variable_commands(EventCommandCatalog& catalog) {
  catalog.add("game_var", twin<kGameTable, set_var>);
  catalog.add("inc_game_var", twin<kGameTable, inc_var>);
  catalog.add("modify_game_var", twin<kGameTable, modify_var>);
  catalog.add("level_var", twin<kLevelTable, set_var>);
  catalog.add("inc_level_var", twin<kLevelTable, inc_var>);
  catalog.add("modify_level_var", twin<kLevelTable, modify_var>);
}

}  // namespace qv
