#pragma once
// Error kinds shared across the engine, raised to callers that report them.

#include <stdexcept>
#include <string>

namespace qv {

// A value of the wrong kind or outside what an operation accepts.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that should exist does not.
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that should not exist yet does.
class FileExistsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file whose text is not valid JSON; `cause` is the parser's message.
class JsonReadError : public std::runtime_error {
 public:
  JsonReadError(const std::string& message, std::string cause)
      : std::runtime_error(message), cause_(std::move(cause)) {}
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

// The project's custom component module failed to load.
class CustomComponentsException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qv
