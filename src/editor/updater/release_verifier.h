#pragma once
// Deciding whether a downloaded release archive may be unpacked: its SHA-256
// must match the "sha256" line of a release manifest whose Ed25519 signature
// verifies with the release key (a setting, 32 bytes as hexadecimal).

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// The reason the archive is refused; nothing when it is accepted.
std::optional<std::string> verify_release_archive(const std::filesystem::path& archive, const std::string& manifest,
                                                  const std::string& signature,
                                                  const std::string& public_key_hex);

// The file's SHA-256 as lower-case hexadecimal; nothing when it cannot be read.
std::optional<std::string> sha256_file_hex(const std::filesystem::path& file);

}  // namespace qv
