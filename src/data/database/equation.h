#pragma once
// Equations: the project's named formulas, compiled when first used.

#include <string>
#include <tuple>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct Equation : Prefab<Equation> {
  std::string nid;
  std::string expression;

  static constexpr auto fields() {
    return std::tuple{field("nid", &Equation::nid), field("expression", &Equation::expression)};
  }
};

using EquationCatalog = Data<Equation>;

}  // namespace qv
