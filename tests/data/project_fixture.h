#pragma once
// Copies of the fixture projects under tests/fixtures, made in a scratch
// folder so a test can break one thing without touching the repository.

#include <filesystem>
#include <string>

#include "harness/test_support.h"

namespace qv::test {

// The repository's tests folder. Found at run time like the other test
// programs' sources: a path fixed in the compile flags would differ between
// clones and keep the compiler cache from reusing these objects.
inline std::filesystem::path tests_dir() { return source_dir() / "tests"; }

inline std::filesystem::path fixture_path(const std::string& name) { return tests_dir() / "fixtures" / name; }

// A copy of tests/fixtures/<name> inside `scratch`; gives its path.
inline std::filesystem::path copy_fixture(const ScratchDir& scratch, const std::string& name) {
  const std::filesystem::path target = scratch / name;
  std::filesystem::copy(fixture_path(name), target, std::filesystem::copy_options::recursive);
  return target;
}

}  // namespace qv::test
