#pragma once
// Shared helpers for the test programs.

#include <filesystem>
#include <optional>
#include <string>

namespace qv::test {

// A fresh scratch folder, removed with everything in it when the object dies.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Changes the working directory for the object's lifetime.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir);
  ~WorkingDir();
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path previous_;
};

// The working folder of a scenario test: a fresh scratch folder made the
// working directory, with HOME and the log folder (XDG_CACHE_HOME) pointed
// inside it; the working directory and both variables are put back when it
// dies.
class ScenarioFolder {
 public:
  ScenarioFolder();
  ~ScenarioFolder();
  ScenarioFolder(const ScenarioFolder&) = delete;
  ScenarioFolder& operator=(const ScenarioFolder&) = delete;

  const std::filesystem::path& path() const { return scratch_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return scratch_ / name; }

  // Links the demo project and the engine's own assets of the source tree
  // into the folder, as scripts/run.sh does for its play folder.
  void link_demo() const;

 private:
  ScratchDir scratch_;
  WorkingDir cwd_;
  std::optional<std::string> home_;
  std::optional<std::string> cache_home_;
};

// The repository's top folder (from QV_SOURCE_DIR, which CTest sets).
std::filesystem::path source_dir();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

}  // namespace qv::test
