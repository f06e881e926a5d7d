#pragma once
// Plain-text descriptions of a caught exception, for log lines and the
// console: C++ has no tracebacks, so the "traceback" of an error is its
// type and message followed by each nested cause
// (std::throw_with_nested), outermost first.

#include <exception>
#include <string>

namespace qv {

// The exception's message (what()); "Unknown error" for an exception that
// is not a std::exception.
std::string exception_message(const std::exception_ptr& error);

// "<type>: <message>" for the exception, then one "  caused by <type>:
// <message>" line for each nested cause.
std::string exception_traceback(const std::exception_ptr& error);

}  // namespace qv
