#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace bz {

std::string Padded(std::int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string Plain(std::int64_t value) { return std::to_string(value); }

double LeadingNumber(std::string_view text) {
  // Read with from_chars, not strtod: the C library's reading follows the
  // locale, and a Turkish locale takes "," as the decimal point.
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The longest prefix that reads as a decimal number.
  const std::size_t start = i;
  std::size_t intDigits = 0, leadingZeros = 0, zerosAfterPoint = 0;
  bool point = false, digits = false, significant = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!isDigit(c)) break;
    digits = true;
    if (c != '0') significant = true;
    if (!point) {
      ++intDigits;
      if (!significant) ++leadingZeros;
    } else if (!significant) {
      ++zerosAfterPoint;
    }
  }
  if (!digits) return 0.0;
  std::size_t end = i;
  // An exponent counts only when at least one digit follows it.
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    const std::size_t firstDigit = j;
    while (j < text.size() && isDigit(text[j])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      ++j;
    }
    if (j > firstDigit) {
      end = j;
      if (negativeExponent) exponent = -exponent;
    } else {
      exponent = 0;
    }
  }
  if (!significant) return negative ? -0.0 : 0.0;
  double value = 0.0;
  const auto result =
      std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the decimal exponent of the first
    // significant digit tells which.
    const long magnitude = intDigits > leadingZeros
                               ? static_cast<long>(intDigits - leadingZeros) + exponent
                               : exponent - static_cast<long>(zerosAfterPoint);
    value = magnitude > 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

std::optional<std::int16_t> NumericReading(std::string_view text) {
  const double rounded = std::nearbyint(LeadingNumber(text));  // ties to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::string PaddedSingle(float value) {
  if (std::isnan(value)) return " 1.#QNAN";
  if (std::isinf(value)) return value > 0 ? " 1.#INF" : "-1.#INF";
  // to_chars, not printf: the output must not follow the locale either.
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                                    std::chars_format::general, 7);
  std::string text(buf, result.ptr);
  // Split off an exponent ("1e+07" is written "1E+07"), drop trailing zeros of
  // the mantissa.
  std::string exponent;
  if (const auto e = text.find('e'); e != std::string::npos) {
    exponent = "E" + text.substr(e + 1);
    text.erase(e);
  }
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  text += exponent;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  if (text == "0" || text.empty()) return " 0";
  return (negative ? "-" : " ") + text;
}

std::string TrimLeft(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string_view TrimView(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::optional<std::int16_t> GoalReading(std::string_view text) {
  const std::string digits = Trim(text);
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int goals = std::stoi(digits);
  if (goals > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
  return static_cast<std::int16_t>(goals);
}

}  // namespace bz
