#pragma once
// The text side of compiling an equation: cutting an expression into
// tokens and rewriting stat and equation names into the text that reads
// them for a unit.
//
// Tokens: the text is cut before and after every character that is not an
// ASCII letter or an underscore, and each such character is a token of its
// own, so "HP2" is the tokens "HP" and "2". A token equal to a key of the
// rewrite table (whole and case-sensitive) is replaced by its rewrite, even
// after a dot or inside quotes.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::equation_text {

std::vector<std::string_view> tokens(std::string_view expression);

// Name to replacement text. A stat X reads
// "(unit.stats.get('X', 0) + unit.stat_bonus('X'))", so a stat the unit
// does not hold counts as 0; an equation X calls
// "equations['X'](equations, unit)". Equations are added after stats, so an
// equation wins a name it shares with a stat. Nids with characters other
// than letters and underscores are never whole tokens and are left out.
class RewriteTable {
 public:
  void add_stat(const std::string& nid);
  void add_equation(const std::string& nid);
  const std::string* find(std::string_view token) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> rewrites_;
};

// The expression with every rewritable token replaced; the result is
// wrapped in "int(...)" (cut toward zero) unless it contains "float"
// anywhere.
std::string rewrite(std::string_view expression, const RewriteTable& table);

}  // namespace qv::equation_text
