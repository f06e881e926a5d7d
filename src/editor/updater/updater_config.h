#pragma once
// Where the updater finds releases and how it trusts them. None of these is
// built into the program: a distribution names them in its configuration.

#include <filesystem>
#include <string>

#include "editor/updater/http_fetch.h"

namespace qv {

struct UpdaterConfig {
  // Redirects to an address holding "releases/" and the latest version.
  std::string latest_release_url;
  // Answers the zip archive of the latest editor distribution.
  std::string latest_download_url;
  // The latest release's manifest (a "sha256 <hex>" line for the archive)
  // and its detached Ed25519 signature.
  std::string release_manifest_url;
  std::string release_signature_url;
  // The release key's 32 public bytes, as hexadecimal.
  std::string release_public_key;
  TransferPolicy transfer;
};

struct UpdaterConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads "key = value" lines ("#" starts a comment) with the five keys named
// like the fields above; a missing or unknown key throws UpdaterConfigError
// naming the file. Plain HTTP is never allowed from a file.
UpdaterConfig load_updater_config(const std::filesystem::path& file);

}  // namespace qv
