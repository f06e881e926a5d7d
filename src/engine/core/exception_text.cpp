/*
 * Turns an exception pointer into text by rethrowing it and catching it by type. describe() calls
 * itself for each nested cause, adding to one string from the outermost error inwards.
 */
#include "engine/core/exception_text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace qv {

namespace {

std::string type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it is released with free. If it fails, the
  // raw type name is used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void describe(const std::exception_ptr& error, std::string& out, int depth) {
  const std::string prefix = depth == 0 ? "" : "\n  caused by ";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    out += prefix + type_name(typeid(e)) + ": " + e.what();
    try {
      // Does nothing when there is no nested exception, which ends the recursion.
      std::rethrow_if_nested(e);
    } catch (...) {
      describe(std::current_exception(), out, depth + 1);
    }
  } catch (...) {
    // Without a std::exception there is no message or cause to ask for, so the chain stops here.
    out += prefix + "unknown exception";
  }
}

}  // namespace

std::string exception_message(const std::exception_ptr& error) {
  // Rethrowing a null pointer is undefined, so it is answered with empty text first.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

std::string exception_traceback(const std::exception_ptr& error) {
  std::string out;
  if (error) describe(error, out, 0);
  return out;
}

}  // namespace qv
