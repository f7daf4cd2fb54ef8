#pragma once
// Number texts as the windows show and read them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bz {

// Padded form: one leading blank before a number that is not negative, the
// minus sign before a negative one (3 gives " 3", -3 gives "-3").
std::string Padded(std::int64_t value);

// Plain form: the digits alone (3 gives "3").
std::string Plain(std::int64_t value);

// The value of the number at the start of a text: leading blanks skipped, an
// optional sign, digits with at most one decimal point and an optional exponent;
// reading stops at the first character that cannot continue the number, and a
// text without a number gives 0 ("7a" gives 7, "x" gives 0). The decimal point
// is always ".", whatever the locale; a value too large for a double gives an
// infinity.
double LeadingNumber(std::string_view text);

// LeadingNumber brought to the nearest integer, an exact half to the even
// neighbour (2.5 gives 2, 3.5 gives 4), as a 16-bit value; nullopt when the
// value lies outside -32768..32767.
std::optional<std::int16_t> NumericReading(std::string_view text);

// A goal count typed by the user that a match record can hold: the text,
// less the blanks around it, is a whole number in digits alone (0..32767);
// nullopt for anything else ("x7", "7a", "2.5", "-1"), which is refused
// rather than stored as a number the user did not write.
std::optional<std::int16_t> GoalReading(std::string_view text);

// A 32-bit float in padded form, in its shortest decimal form with at most 7
// significant digits, no trailing zeros and no zero before the decimal point
// when it lies between -1 and 1: 1 gives " 1", 0.5 gives " .5", 7/6 gives
// " 1.166667", -0.25 gives "-.25". Infinities and NaN give " 1.#INF", "-1.#INF"
// and " 1.#QNAN".
std::string PaddedSingle(float value);

// Texts with leading and trailing blanks (only the blank character) removed.
std::string Trim(std::string_view text);
// Trim without a copy: the part of text between the blanks around it.
std::string_view TrimView(std::string_view text);
std::string TrimLeft(std::string_view text);

}  // namespace bz
