/*
 * Keeps the installed answers in graphics_seams(), with one static NoHelpQueries as fallback. Do
 * not hold the returned reference across an install, which may free the answers behind it.
 */
#include "engine/graphics/help/help_queries.h"

#include <utility>

#include "engine/graphics/graphics_seams.h"

namespace qv {

void set_help_queries(std::shared_ptr<const HelpQueries> queries) { graphics_seams().help_queries = std::move(queries); }

const HelpQueries& help_queries() {
  static const NoHelpQueries none;
  const auto& queries = graphics_seams().help_queries;
  return queries ? *queries : none;
}

}  // namespace qv
