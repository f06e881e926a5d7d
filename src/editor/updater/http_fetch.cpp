/*
 * Runs HTTP GET requests through one shared function, transfer, and differs only in what happens
 * to the body. Each public function passes a Sink that libcurl feeds through write_to_sink: one
 * writes to a file, one appends to a string, one drops the data. transfer checks the scheme, sets
 * up a handle for this single request and returns the address reached after redirects.
 */
#include "editor/updater/http_fetch.h"

#include <curl/curl.h>

#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace qv {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

using Sink = std::function<bool(const char* data, std::size_t size)>;

std::size_t write_to_sink(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  // Returning a count other than the one delivered makes libcurl stop with a write error, so a
  // sink that answers false ends the transfer and transfer throws.
  return sink(data, size * count) ? size * count : 0;
}

// Runs one GET with the policy's schemes, following redirects; gives the
// final address.
std::string transfer(const std::string& url, const TransferPolicy& policy, Sink sink) {
  const bool https = url.rfind("https://", 0) == 0;
  const bool http = url.rfind("http://", 0) == 0;
  if (!https && !(http && policy.allow_plain_http))
    throw UpdateNetworkError("Refusing to fetch " + url + ": only HTTPS addresses are allowed");

  CurlHandle handle(curl_easy_init());
  if (!handle) throw UpdateNetworkError("Could not start a transfer for " + url);
  const char* schemes = policy.allow_plain_http ? "http,https" : "https";
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, schemes);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, schemes);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Without this a 404 page would count as a successful body; with it, statuses of 400 and above
  // become errors.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_to_sink);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = curl_easy_perform(h);
  // libcurl may leave the buffer empty, in which case the general text for the code is used.
  if (result != CURLE_OK)
    throw UpdateNetworkError("Could not fetch " + url + ": " + (error[0] ? error : curl_easy_strerror(result)));
  char* final_url = nullptr;
  curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &final_url);
  // The text belongs to the handle; it is copied into the returned string before the handle is
  // cleaned up.
  return final_url ? final_url : url;
}

}  // namespace

void download_url(const std::string& url, const fs::path& save_path, const TransferPolicy& policy) {
  // Written beside the target and renamed over it, so a failed download
  // leaves no partial archive under the real name.
  const fs::path partial = save_path.string() + ".part";
  {
    // The inner block closes the stream before the rename below. For "app.zip" the data goes to
    // "app.zip.part" in the same folder.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw UpdateNetworkError("Could not write " + partial.string());
    try {
      transfer(url, policy, [&](const char* data, std::size_t size) {
        out.write(data, static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
      });
    } catch (...) {
      out.close();
      std::error_code ignored;
      // The error_code overload does not throw on a failed removal, so the original exception is
      // the one that reaches the caller.
      fs::remove(partial, ignored);
      throw;
    }
  }
  fs::rename(partial, save_path);
}

std::string fetch_url(const std::string& url, const TransferPolicy& policy) {
  std::string body;
  transfer(url, policy, [&](const char* data, std::size_t size) {
    body.append(data, size);
    return true;
  });
  return body;
}

std::string get_redirected_url(const std::string& url, const TransferPolicy& policy) {
  // The body is still fetched in full; the sink answers true so that the transfer runs to its end.
  return transfer(url, policy, [](const char*, std::size_t) { return true; });
}

}  // namespace qv
