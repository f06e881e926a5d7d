#pragma once
// Fetching release addresses with libcurl. Redirects are followed, but only
// to the schemes the policy allows: a distribution fetches over HTTPS alone
// and never follows a redirect away from it. Any network failure, refused
// address or HTTP error status throws UpdateNetworkError.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qv {

struct UpdateNetworkError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TransferPolicy {
  // Plain HTTP is for local test servers only.
  bool allow_plain_http = false;
};

// Fetches the address and writes the whole body to the file, replacing it.
void download_url(const std::string& url, const std::filesystem::path& save_path, const TransferPolicy& policy = {});

// The body of the address.
std::string fetch_url(const std::string& url, const TransferPolicy& policy = {});

// Opens the address, following redirects, and answers the final address.
std::string get_redirected_url(const std::string& url, const TransferPolicy& policy = {});

}  // namespace qv
