/*
 * Gives tests temporary folders, a temporary working directory and environment, and whole-file
 * reading and writing. Each change is undone by a destructor. The working directory and
 * environment belong to the whole process, so objects that change them must end in the reverse
 * order of their making.
 */
#include "harness/test_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace qv::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The process id separates programs running at once, the counter separates folders within one,
  // and the random number avoids leftovers under a reused id.
  path_ = fs::temp_directory_path() /
          ("qv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

WorkingDir::WorkingDir(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
}

WorkingDir::~WorkingDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

namespace {
std::optional<std::string> replace_env(const char* name, const fs::path& value) {
  std::optional<std::string> previous;
  // Copied before setenv, which may invalidate the pointer getenv gave.
  if (const char* old = std::getenv(name)) previous = old;
  setenv(name, value.c_str(), 1);
  return previous;
}

// A variable that was not set before is removed again, not left empty.
void restore_env(const char* name, const std::optional<std::string>& previous) {
  if (previous)
    setenv(name, previous->c_str(), 1);
  else
    unsetenv(name);
}
}  // namespace

ScenarioFolder::ScenarioFolder()
    : cwd_(scratch_.path()),
      home_(replace_env("HOME", scratch_.path())),
      cache_home_(replace_env("XDG_CACHE_HOME", scratch_.path() / "cache")) {}

// The variables go back first; then the members die in reverse, so the working directory leaves
// the folder before it is deleted.
ScenarioFolder::~ScenarioFolder() {
  restore_env("XDG_CACHE_HOME", cache_home_);
  restore_env("HOME", home_);
}

// Throws if a name is already there, so call it once per folder. Deleting the folder removes the
// links, not the source files.
void ScenarioFolder::link_demo() const {
  const fs::path source = source_dir();
  fs::create_directory_symlink(source / "demo.qvproj", path() / "demo.qvproj");
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "assets")) {
    if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), path() / entry.path().filename());
    else
      fs::create_symlink(entry.path(), path() / entry.path().filename());
  }
}

fs::path source_dir() {
  if (const char* dir = std::getenv("QV_SOURCE_DIR")) return dir;
  throw std::runtime_error("QV_SOURCE_DIR is not set");
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const fs::path& path, const std::string& content) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

}  // namespace qv::test
