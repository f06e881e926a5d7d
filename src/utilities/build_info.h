#pragma once
// The kind of build the program is.

namespace qv {

// Whether the program runs as a packaged build rather than from its source
// tree; start-up skips regenerating generated sources in a packaged build.
// A build is packaged when qv_utilities is compiled with the definition
// QV_PACKAGED_BUILD set to a non-zero value (cmake -DCMAKE_CXX_FLAGS=
// -DQV_PACKAGED_BUILD=1, as release packaging does); a development checkout
// leaves it unset.
bool is_editor_engine_built_version();

}  // namespace qv
