/*
 * Turns equation texts into callable formulas and evaluates them for a unit. The constructor
 * rewrites each text, tries to parse it into a native tree, and hands the same texts to the back
 * end when there is one. Lookups by member name or nid both end in an index into the kept
 * equations and meet in call_index, which prefers the native tree and falls back to the reference
 * side. Equations called from inside other equations return through call_index too, so one depth
 * counter bounds both paths.
 */
#include "engine/rules/equation_parser.h"

#include <fmt/format.h>

#include "utilities/logging.h"

namespace qv {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

[[noreturn]] void raise(const std::string& text) { throw ScriptError(text, text); }

class DepthGuard {
 public:
  DepthGuard(int& depth, std::string_view nid) : depth_(depth) {
    // The destructor does not run when a constructor throws, so the count is put back by hand
    // before raising. With a limit of 100, the 101st nested call raises.
    if (++depth_ > EquationParser::kMaxDepth) {
      --depth_;
      raise(fmt::format("RecursionError: equation {} nests more than {} equation calls deep", nid,
                        EquationParser::kMaxDepth));
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

EquationParser::EquationParser(const std::vector<std::string>& stat_nids,
                               const std::vector<std::pair<std::string, std::string>>& equations,
                               EquationBackEnd* back_end, equations::Paths paths)
    : back_end_(back_end), paths_(paths) {
  // Stats go in first because a later entry overwrites an earlier one of the same name. The table
  // must be complete before the first rewrite, so that an equation can name one further down the
  // catalog.
  for (const std::string& stat : stat_nids) table_.add_stat(stat);
  for (const auto& [nid, expression] : equations)
    if (!expression.empty()) table_.add_equation(nid);

  std::vector<EquationSource> sources;
  for (const auto& [nid, expression] : equations) {
    if (expression.empty()) continue;
    // Empty expressions take no index, so this number is the position in both equations_ and
    // sources, and the back end's callback index means the same equation. Of nids that differ only
    // in case, the last one answers the lower-case member name.
    by_nid_[nid] = equations_.size();
    by_member_[lower(nid)] = equations_.size();
    equations_.push_back({nid, equation_text::rewrite(expression, table_), std::nullopt});
    sources.push_back({nid, equations_.back().text});
  }

  const auto lookup = [this](std::string_view nid) { return find(by_nid_, nid); };
  // Parsing waits until by_nid_ is full, so that references to later equations resolve.
  for (Compiled& equation : equations_) {
    std::string reason = "the reference path is forced";
    if (paths == equations::Paths::Native) equation.native = NativeEquation::parse(equation.text, lookup, reason);
    if (equation.native)
      QV_DEBUG("Equation {}: native", equation.nid);
    else
      QV_DEBUG("Equation {}: reference ({})", equation.nid, reason);
  }

  // The callback captures this, so the compiled table must not outlive the parser; reference_ owns
  // it.
  if (back_end_)
    reference_ = back_end_->compile(sources, [this](std::size_t index, const UnitObject& unit) {
      return call_index(index, unit);
    });
}

EquationParser::~EquationParser() = default;

std::optional<std::size_t> EquationParser::find(const Index& index, std::string_view key) const {
  const auto it = index.find(key);
  if (it == index.end()) return std::nullopt;
  return it->second;
}

bool EquationParser::has_member(std::string_view member) const { return find(by_member_, member).has_value(); }

Value EquationParser::call(std::string_view member, const UnitObject& unit) const {
  const std::optional<std::size_t> index = find(by_member_, member);
  if (!index) throw EquationError(fmt::format("'Parser' object has no attribute '{}'", member));
  return call_index(*index, unit);
}

Value EquationParser::get(std::string_view nid, const UnitObject& unit) const {
  const std::optional<std::size_t> index = find(by_nid_, nid);
  return index ? call_index(*index, unit) : Value(0);
}

bool EquationParser::is_native(std::string_view nid) const {
  const std::optional<std::size_t> index = find(by_nid_, nid);
  return index && equations_[*index].native.has_value();
}

Value EquationParser::call_index(std::size_t index, const UnitObject& unit) const {
  const Compiled& equation = equations_[index];
  DepthGuard guard(depth_, equation.nid);
  if (!equation.native) return by_reference(index, unit, "");
  // A fallback starts the whole equation again on the reference side, dropping what the native
  // tree had computed. The guard is still held, so nested calls keep counting toward the limit.
  try {
    return equation.native->evaluate(unit, *this);
  } catch (const NativeFallback& fallback) {
    return by_reference(index, unit, fallback.what());
  }
}

Value EquationParser::by_reference(std::size_t index, const UnitObject& unit, std::string_view why) const {
  if (!reference_)
    raise(fmt::format("RuntimeError: equation {} needs the Python interpreter{}{}", equations_[index].nid,
                      why.empty() ? "" : ": ", why));
  return reference_->call(index, unit);
}

Value EquationParser::get_expression(std::string_view text, const UnitObject& unit) const {
  const std::string rewritten = equation_text::rewrite(text, table_);
  std::string reason;
  const auto lookup = [this](std::string_view nid) { return find(by_nid_, nid); };
  std::optional<NativeEquation> native;
  // An ad-hoc text is parsed anew at each call and takes no depth level itself; the equations it
  // names do, through call_index.
  if (paths_ == equations::Paths::Native) native = NativeEquation::parse(rewritten, lookup, reason);
  if (native) {
    try {
      return native->evaluate(unit, *this);
    } catch (const NativeFallback& fallback) {
      reason = fallback.what();
    }
  }
  if (!reference_) raise(fmt::format("RuntimeError: expression {} needs the Python interpreter: {}", text, reason));
  return reference_->evaluate(rewritten, unit);
}

}  // namespace qv
