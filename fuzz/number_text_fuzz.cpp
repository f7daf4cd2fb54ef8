// The numeric reading of texts over arbitrary text: it never fails, a
// reading is the leading number brought to the nearest integer, and the
// number forms read back as the numbers they show.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/number_text.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = bz::LeadingNumber(text);
  const auto reading = bz::NumericReading(text);
  if (reading) {
    FUZZ_CHECK(std::fabs(value - *reading) <= 0.5);
  } else {
    FUZZ_CHECK(!(std::nearbyint(value) >= -32768.0 && std::nearbyint(value) <= 32767.0));
  }
  const std::string trimmed = bz::Trim(text);
  FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));

  if (size >= 2) {
    const std::int16_t n = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    FUZZ_CHECK(bz::NumericReading(bz::Plain(n)) == n);
    FUZZ_CHECK(bz::NumericReading(bz::Padded(n)) == n);
  }
  if (size >= 4) {
    float f;
    std::memcpy(&f, data, sizeof f);
    const std::string shown = bz::PaddedSingle(f);
    // What the strength window shows reads back as the value to 7 digits.
    if (std::isfinite(f) && std::fabs(f) < 1e30f && std::fabs(f) > 1e-30f) {
      const double back = bz::LeadingNumber(shown);
      FUZZ_CHECK(std::fabs(back - f) <= std::fabs(f) * 1e-6);
    }
  }
  return 0;
}
