#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 inside the test program: fixed answers
// per path (a body, or a redirect), one connection at a time, on its own
// thread until the object dies.

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qv::test {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // "http://127.0.0.1:<port>" + path.
  std::string url(const std::string& path) const;

  void serve(const std::string& path, const std::string& body);
  void redirect(const std::string& path, const std::string& location);

 private:
  struct Answer {
    int status;
    std::string body;
    std::string location;
  };
  void run();
  void answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::thread thread_;
};

}  // namespace qv::test
