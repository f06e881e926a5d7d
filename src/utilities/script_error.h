#pragma once
// ScriptError: an error raised by a project's script code (Python, an
// equation or a condition text), carried into C++ with its text
// ("RuntimeError: boom") and its full traceback. It lives below every layer
// so that the rules can catch it without seeing the interpreter.

#include <stdexcept>
#include <string>

namespace qv {

class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& text, std::string traceback)
      : std::runtime_error(text), traceback_(std::move(traceback)) {}

  std::string text() const { return what(); }
  // The traceback as Python prints it, ending with the error's text.
  const std::string& traceback() const { return traceback_; }

 private:
  std::string traceback_;
};

}  // namespace qv
