#include "engine/graphics/help/help_queries.h"

#include <utility>

namespace qv {

namespace {
std::shared_ptr<const HelpQueries>& installed() {
  static std::shared_ptr<const HelpQueries> queries;
  return queries;
}
}  // namespace

void set_help_queries(std::shared_ptr<const HelpQueries> queries) { installed() = std::move(queries); }

const HelpQueries& help_queries() {
  static const NoHelpQueries none;
  const auto& queries = installed();
  return queries ? *queries : none;
}

}  // namespace qv
