#pragma once
// EquationParser: the compiled equations of one database (see equations.h).
//
// Compiling: every equation with a non-empty expression is kept, in catalog
// order; its text is rewritten (equation_text.h), and becomes a native tree
// when it stays in the subset (native_equation.h). With a back end, every
// kept equation is also compiled by the interpreter, which checks each text
// and serves the equations outside the subset, the calls that overflow 64
// bits, and every call when the reference path is forced. The path of each
// equation is logged (debug).
//
// Calls nest through one depth counter for both paths, so an equation that
// calls itself without end raises ScriptError naming it instead of
// exhausting the stack.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/rules/equation_text.h"
#include "engine/rules/equations.h"
#include "engine/rules/native_equation.h"

namespace qv {

class EquationParser final : public Parser, private EquationCaller {
 public:
  static constexpr int kMaxDepth = 100;

  // `stat_nids` and the equations (nid, expression) in catalog order.
  EquationParser(const std::vector<std::string>& stat_nids,
                 const std::vector<std::pair<std::string, std::string>>& equations, EquationBackEnd* back_end,
                 equations::Paths paths);
  ~EquationParser() override;

  bool has_member(std::string_view member) const override;
  Value call(std::string_view member, const UnitObject& unit) const override;
  Value get(std::string_view nid, const UnitObject& unit) const override;
  Value get_expression(std::string_view text, const UnitObject& unit) const override;

  // Whether the equation of that nid runs natively (for tests and logs).
  bool is_native(std::string_view nid) const;

 private:
  struct Compiled {
    std::string nid;
    std::string text;
    std::optional<NativeEquation> native;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Index = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;

  Value call_index(std::size_t index, const UnitObject& unit) const override;
  Value by_reference(std::size_t index, const UnitObject& unit, std::string_view why) const;
  std::optional<std::size_t> find(const Index& index, std::string_view key) const;

  equation_text::RewriteTable table_;
  std::vector<Compiled> equations_;
  Index by_nid_;
  Index by_member_;
  std::unique_ptr<CompiledEquations> reference_;
  EquationBackEnd* back_end_;
  equations::Paths paths_;
  mutable int depth_ = 0;
};

}  // namespace qv
