#pragma once
// EventError: the failure of event scripting. It names where it happened
// (the event, the line number and the line, or one of each per event of a
// chain of events calling each other), the message `what` and, optionally,
// the failure that caused it. The running event lets every kind pass, so
// it reaches the crash screen with its text.
//
// The kinds differ only in their class name and default message; the
// engine itself raises EventError, EvaluateException and
// InvalidPythonError, the others belong to the editor's script checker.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class EventError : public std::exception {
 public:
  // One frame of the chain: an event, its line number and the line.
  struct Frame {
    std::string event_name;
    int line_num = 0;
    std::string line;
  };

  explicit EventError(std::string what = {}, std::vector<Frame> frames = {},
                      std::exception_ptr original_exception = nullptr);
  EventError(std::string_view event_name, int line_num, std::string_view line, std::string what = {},
             std::exception_ptr original_exception = nullptr);

  // The full text: the frames, the kind's name and the message, then the
  // cause's text when one is attached.
  const char* what() const noexcept override { return text_.c_str(); }
  // The message alone.
  const std::string& message() const { return what_; }
  const std::vector<Frame>& frames() const { return frames_; }
  std::exception_ptr original_exception() const { return original_exception_; }
  virtual std::string_view kind_name() const { return "EventError"; }

 protected:
  // Kinds call this once their name is known: the message, unless one was
  // given, becomes the kind's default.
  void set_default_message(std::string_view default_what);

 private:
  void compose();

  std::string given_what_;
  std::string what_;
  std::vector<Frame> frames_;
  std::exception_ptr original_exception_;
  std::string text_;
};

#define QV_EVENT_ERROR_KIND(Name, default_what)                                                 \
  class Name : public EventError {                                                              \
   public:                                                                                      \
    template <typename... Args>                                                                 \
    explicit Name(Args&&... args) : EventError(std::forward<Args>(args)...) {                   \
      set_default_message(default_what);                                                        \
    }                                                                                           \
    std::string_view kind_name() const override { return #Name; }                               \
  };

QV_EVENT_ERROR_KIND(NestedEventError, "all event function calls must be alone and outside function def")
QV_EVENT_ERROR_KIND(InvalidCommandError, "unknown event command")
QV_EVENT_ERROR_KIND(NoSaveInLoopError, "cannot use save event commands in for loops")
QV_EVENT_ERROR_KIND(MalformedTriggerScriptCall, "trigger script must have non-variable valid event target")
QV_EVENT_ERROR_KIND(CannotUseYieldError, "cannot use yield in python event scripting")
QV_EVENT_ERROR_KIND(InvalidPythonError, "")
// An expression of a command that could not be evaluated.
QV_EVENT_ERROR_KIND(EvaluateException, "Could not evaluate expression.")

#undef QV_EVENT_ERROR_KIND

}  // namespace qv
