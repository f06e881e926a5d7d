/*
 * Answers real HTTP requests over a loopback socket from a table of prepared replies. The
 * constructor is already listening when it starts the thread, so a client may connect as soon as
 * it returns. The thread accepts, answers and closes one connection after another, looking each
 * path up under the mutex that serve() and redirect() also take, so replies can be changed between
 * requests. The destructor stops the loop by shutting the listener down and then joins.
 */
#include "editor/updater/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::test {

LocalHttpServer::LocalHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads back which one it chose.
  address.sin_port = 0;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer() {
  // On Linux this wakes a thread blocked in accept, which then fails and lets run() return.
  // Closing alone need not wake it, and join would hang.
  shutdown(listener_, SHUT_RDWR);
  close(listener_);
  thread_.join();
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::serve(const std::string& path, const std::string& body) {
  std::lock_guard lock(mutex_);
  // A path that already has an answer, body or redirect, gets this one instead.
  answers_[path] = {200, body, ""};
}

void LocalHttpServer::redirect(const std::string& path, const std::string& location) {
  std::lock_guard lock(mutex_);
  answers_[path] = {302, "", location};
}

void LocalHttpServer::run() {
  for (;;) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    answer(client);
    close(client);
  }
}

void LocalHttpServer::answer(int client) {
  std::string request;
  char buffer[4096];
  // A request can arrive in pieces, so reading goes on until the blank line that ends the headers.
  // A client that hangs up earlier gets no answer.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // For "GET /latest HTTP/1.1" the first space is at 3, so start is 4 and the path is /latest.
  const auto start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  Answer found{404, "not found", ""};
  {
    // The answer is copied under the lock and sent after its release, so a slow client does not
    // hold up serve().
    std::lock_guard lock(mutex_);
    if (auto it = answers_.find(path); it != answers_.end()) found = it->second;
  }
  std::string response = "HTTP/1.0 " + std::to_string(found.status) + (found.status == 200 ? " OK" : " Other") + "\r\n";
  if (!found.location.empty()) response += "Location: " + found.location + "\r\n";
  response += "Content-Length: " + std::to_string(found.body.size()) + "\r\nConnection: close\r\n\r\n" + found.body;
  // send may take only part of the data, so the loop continues from what was sent. MSG_NOSIGNAL
  // turns a vanished client into an error return instead of a signal that would end the test
  // program.
  for (std::size_t sent = 0; sent < response.size();) {
    const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace qv::test
