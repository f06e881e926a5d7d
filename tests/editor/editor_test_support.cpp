/*
 * Sets up one temporary settings folder per process on first use and builds settings names that
 * differ between calls.
 */
#include "editor/editor_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qv::test {

namespace {
std::string& config_home() {
  static std::string home;
  return home;
}
void remove_config_home() {
  // The error code overload keeps a failed removal from throwing during exit.
  std::error_code ignored;
  std::filesystem::remove_all(config_home(), ignored);
}
}  // namespace

void use_private_config_home() {
  if (!config_home().empty()) return;
  std::string templ = (std::filesystem::temp_directory_path() / "qv_editor_config_XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  // mkdtemp has filled in the name in place; a stored path also marks the setup as done.
  config_home() = templ;
  setenv("XDG_CONFIG_HOME", templ.c_str(), 1);
  std::atexit(remove_config_home);
}

QString private_config_home() {
  use_private_config_home();
  return QString::fromStdString(config_home());
}

QString unique_settings_product() {
  static int counter = 0;
  // Null when no test is running.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "test";
  return QString::fromStdString("QvTest_" + name + "_" + std::to_string(++counter));
}

}  // namespace qv::test
