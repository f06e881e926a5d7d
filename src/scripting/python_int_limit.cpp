/*
 * Checks the size of an integer result before the interpreter starts computing it.
 * install_int_limit saves the int type's own power, shift and multiply functions in three globals
 * and puts the checked versions in their slots. A checked version estimates the result's bits from
 * its operands, then either sets an OverflowError through refuse or hands the operands to the
 * saved function. The largest std::size_t stands throughout for a size too big to count.
 */
#include "scripting/python_int_limit.h"

#include <Python.h>

#include <limits>

namespace qv::python {
namespace {

ternaryfunc g_power = nullptr;
binaryfunc g_lshift = nullptr;
binaryfunc g_multiply = nullptr;

// The bits of the integer's magnitude (0 for 0).
std::size_t bits_of(PyObject* value) {
  const std::size_t bits = _PyLong_NumBits(value);
  if (bits == static_cast<std::size_t>(-1)) {
    // A failed count leaves a Python exception set. It is cleared because the caller carries on
    // with the sentinel, and a slot must not return a result while an exception is pending.
    PyErr_Clear();
    return std::numeric_limits<std::size_t>::max();
  }
  return bits;
}

PyObject* refuse(const char* operation, std::size_t bits) {
  if (bits == std::numeric_limits<std::size_t>::max())
    PyErr_Format(PyExc_OverflowError, "integer %s refused: its result would be far past %zu bits", operation,
                 MAX_SCRIPT_INT_BITS);
  else
    PyErr_Format(PyExc_OverflowError, "integer %s refused: its result would have about %zu bits, past %zu",
                 operation, bits, MAX_SCRIPT_INT_BITS);
  // A number slot reports failure by returning nullptr with an exception set, so the checked
  // functions return this directly.
  return nullptr;
}

// The exponent as a whole number; the largest when it does not fit.
long long exponent_of(PyObject* exponent) {
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(exponent, &overflow);
  if (overflow > 0) return std::numeric_limits<long long>::max();
  if (overflow < 0) return std::numeric_limits<long long>::min();
  return value;
}

// At least (bits - 1) * n bits: the base is at least 2 ** (bits - 1).
std::size_t power_bits(std::size_t base_bits, long long exponent) {
  const auto n = static_cast<unsigned long long>(exponent);
  const unsigned long long per = base_bits - 1;
  if (per != 0 && n > std::numeric_limits<std::size_t>::max() / per) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(per * n);
}

PyObject* checked_power(PyObject* base, PyObject* exponent, PyObject* modulus) {
  // With a modulus the result stays smaller than the modulus, so three-argument pow is not
  // checked. Operands that are not both integers also go straight to the original.
  if (modulus == Py_None && PyLong_Check(base) && PyLong_Check(exponent)) {
    const long long n = exponent_of(exponent);
    if (n > 1) {
      const std::size_t bits = power_bits(bits_of(base), n);
      if (bits > MAX_SCRIPT_INT_BITS) return refuse("power", bits);
    }
  }
  return g_power(base, exponent, modulus);
}

PyObject* checked_lshift(PyObject* value, PyObject* shift) {
  if (PyLong_Check(value) && PyLong_Check(shift)) {
    const std::size_t value_bits = bits_of(value);
    const long long n = exponent_of(shift);
    if (value_bits != 0 && n > 0) {
      const auto by = static_cast<unsigned long long>(n);
      // The sum is the exact size: 1 << 65535 has 65536 bits and passes, 1 << 65536 has 65537 and
      // is refused.
      const std::size_t bits =
          by > std::numeric_limits<std::size_t>::max() - value_bits ? std::numeric_limits<std::size_t>::max()
                                                                     : value_bits + static_cast<std::size_t>(by);
      if (bits > MAX_SCRIPT_INT_BITS) return refuse("shift", bits);
    }
  }
  return g_lshift(value, shift);
}

PyObject* checked_multiply(PyObject* a, PyObject* b) {
  if (PyLong_Check(a) && PyLong_Check(b)) {
    const std::size_t a_bits = bits_of(a);
    const std::size_t b_bits = bits_of(b);
    if (a_bits != 0 && b_bits != 0) {
      // A product has a + b - 1 or a + b bits, and the smaller count is used, so a product is
      // refused only when it is certain to be past the limit.
      const std::size_t bits = a_bits > std::numeric_limits<std::size_t>::max() - b_bits
                                   ? std::numeric_limits<std::size_t>::max()
                                   : a_bits + b_bits - 1;
      if (bits > MAX_SCRIPT_INT_BITS) return refuse("product", bits);
    }
  }
  return g_multiply(a, b);
}

}  // namespace

void install_int_limit() {
  PyNumberMethods* number = PyLong_Type.tp_as_number;
  // A second call would save checked_power as the original, and the function would then call
  // itself without end.
  if (g_power || !number) return;
  g_power = number->nb_power;
  g_lshift = number->nb_lshift;
  g_multiply = number->nb_multiply;
  number->nb_power = &checked_power;
  number->nb_lshift = &checked_lshift;
  number->nb_multiply = &checked_multiply;
}

}  // namespace qv::python
