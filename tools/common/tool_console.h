#pragma once
// What the developer tools share: finding the project in the working
// directory, and keeping engine prints off the standard output that
// carries their report.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::tools {

// The first "*.qvproj" folder of the working directory in name order.
inline std::optional<std::filesystem::path> first_project_folder() {
  std::vector<std::filesystem::path> found;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
    if (entry.is_directory() && entry.path().filename().string().ends_with(".qvproj")) found.push_back(entry.path());
  if (found.empty()) return std::nullopt;
  return *std::min_element(found.begin(), found.end());
}

// Points the standard output at the standard error stream for the
// object's life and writes the report to the real standard output, so
// engine prints cannot mix into it.
class ConsoleToErrors {
 public:
  ConsoleToErrors() {
    std::fflush(stdout);
    report_fd_ = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~ConsoleToErrors() {
    std::fflush(stdout);
    dup2(report_fd_, STDOUT_FILENO);
    close(report_fd_);
  }
  ConsoleToErrors(const ConsoleToErrors&) = delete;
  ConsoleToErrors& operator=(const ConsoleToErrors&) = delete;

  // Writes the whole text; false when the standard output refuses it.
  bool write_report(const std::string& text) const {
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(report_fd_, text.data() + written, text.size() - written);
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int report_fd_ = -1;
};

}  // namespace qv::tools
