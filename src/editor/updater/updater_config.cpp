/*
 * Fills a config object through a table from setting name to member, which serves both to store
 * each value and to find the settings left empty. The transfer policy is not in the table and
 * keeps its default.
 */
#include "editor/updater/updater_config.h"

#include <fstream>
#include <map>

#include "editor/updater/updater_text.h"

namespace qv {

UpdaterConfig load_updater_config(const std::filesystem::path& file) {
  UpdaterConfig config;
  const std::map<std::string, std::string UpdaterConfig::*> fields = {
      {"latest_release_url", &UpdaterConfig::latest_release_url},
      {"latest_download_url", &UpdaterConfig::latest_download_url},
      {"release_manifest_url", &UpdaterConfig::release_manifest_url},
      {"release_signature_url", &UpdaterConfig::release_signature_url},
      {"release_public_key", &UpdaterConfig::release_public_key},
  };
  std::ifstream in(file);
  if (!in) throw UpdaterConfigError(file.string() + ": cannot be read");
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Cuts at the first "#" wherever it stands, so a value cannot contain one.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto equals = line.find('=');
    // Without "=" the key is the whole line, which the error then quotes. Only the first "="
    // splits, so a value may hold more of them.
    const std::string key = trimmed(line.substr(0, equals));
    const auto field = fields.find(key);
    if (equals == std::string::npos || field == fields.end())
      throw UpdaterConfigError(file.string() + ", line " + std::to_string(number) + ": unknown setting \"" + key + "\"");
    config.*(field->second) = trimmed(line.substr(equals + 1));
  }
  for (const auto& [key, member] : fields)
    if ((config.*member).empty()) throw UpdaterConfigError(file.string() + ": the setting \"" + key + "\" is missing");
  return config;
}

}  // namespace qv
