# Headers that nearly every source of a group includes, parsed once per
# target into a precompiled header instead of once per translation unit.
# Only system headers (angle brackets): the generated header then names no
# path of this checkout, and the compiler cache reuses it across clones.
set(QV_COMMON_HEADERS
  <algorithm> <array> <cstddef> <cstdint> <functional> <map> <memory> <optional> <set>
  <string> <string_view> <unordered_map> <utility> <vector> <fmt/format.h>)
set(QV_TEST_HEADERS ${QV_COMMON_HEADERS} <filesystem> <gtest/gtest.h>)

#   qv_precompile_headers(<target> <header>...)
# Each target builds its own precompiled header: a header built with other
# defines or options than the source's is silently not used.
option(QV_PRECOMPILE_HEADERS "Precompile the headers most sources include" ON)
function(qv_precompile_headers target)
  if(QV_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

#   qv_reuse_precompiled_headers(<target> <from>)
# For single-source programs that share one set of options: the header is
# built once, by <from>, instead of once per program.
function(qv_reuse_precompiled_headers target from)
  if(QV_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
