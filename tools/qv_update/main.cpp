// Runs the editor distribution's self-updater from its installation folder
// (the working directory):
//   qv_update check  [--config FILE]   prints whether an update is needed
//   qv_update update [--config FILE]   installs the latest verified release
// The release addresses and the release key come from the configuration
// file, "updater.cfg" beside the installation by default.
// Exit status: check answers 0 when an update is needed and 1 when not;
// update answers 0 when installed and 1 when it failed in an orderly way;
// 2 is an error (bad arguments, configuration or network).

#include <exception>
#include <iostream>
#include <string>

#include "editor/updater/updater.h"

int main(int argc, char** argv) {
  std::string command;
  std::string config_path = "updater.cfg";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--config" && i + 1 < argc) {
      config_path = argv[++i];
    } else if (command.empty() && (arg == "check" || arg == "update")) {
      command = arg;
    } else {
      command.clear();
      break;
    }
  }
  if (command.empty()) {
    std::cerr << "usage: qv_update check|update [--config FILE]\n";
    return 2;
  }
  try {
    qv::LocalFileSystem files;
    qv::Updater updater(qv::load_updater_config(config_path), files, std::cout);
    const bool answer = command == "check" ? updater.check_for_update() : updater.update();
    return answer ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "qv_update: " << error.what() << "\n";
    return 2;
  }
}
