#include "engine/rules/equation_text.h"

namespace qv::equation_text {

namespace {

bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Only a name of letters and underscores can stand as a whole token, but
// for a one-character separator; a nid like "+" or "'" is kept out so that
// no operator or quote is ever rewritten.
bool is_name(std::string_view nid) {
  if (nid.empty()) return false;
  for (const char c : nid)
    if (!is_name_char(c)) return false;
  return true;
}

}  // namespace

std::vector<std::string_view> tokens(std::string_view expression) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    if (is_name_char(expression[i])) continue;
    if (i > start) out.push_back(expression.substr(start, i - start));
    out.push_back(expression.substr(i, 1));
    start = i + 1;
  }
  if (start < expression.size()) out.push_back(expression.substr(start));
  return out;
}

void RewriteTable::add_stat(const std::string& nid) {
  if (!is_name(nid)) return;
  // A stat the unit does not hold counts as 0, as everywhere else.
  rewrites_[nid] = "(unit.stats.get('" + nid + "', 0) + unit.stat_bonus('" + nid + "'))";
}

void RewriteTable::add_equation(const std::string& nid) {
  if (!is_name(nid)) return;
  rewrites_[nid] = "equations['" + nid + "'](equations, unit)";
}

const std::string* RewriteTable::find(std::string_view token) const {
  const auto it = rewrites_.find(token);
  return it == rewrites_.end() ? nullptr : &it->second;
}

std::string rewrite(std::string_view expression, const RewriteTable& table) {
  std::string joined;
  joined.reserve(expression.size() * 2);
  for (const std::string_view token : tokens(expression)) {
    const std::string* replacement = table.find(token);
    joined += replacement ? std::string_view(*replacement) : token;
  }
  if (joined.find("float") != std::string::npos) return joined;
  return "int(" + joined + ")";
}

}  // namespace qv::equation_text
