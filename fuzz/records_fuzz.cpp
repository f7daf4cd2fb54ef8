// The three record formats over arbitrary bytes: every record decodes, and a
// record decoded and encoded again gives back the same bytes, so that a
// writer that keeps fields it does not change keeps them byte for byte.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/records.h"
#include "fuzz/fuzz_check.h"

namespace {

template <typename Record>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  std::array<std::byte, Record::kSize> bytes{};
  std::copy_n(reinterpret_cast<const std::byte*>(data), std::min<std::size_t>(size, Record::kSize),
              bytes.begin());
  Record record;
  record.Decode(bytes);
  FUZZ_CHECK(record.Encode() == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RoundTrip<bz::LeagueRecord>(data, size);
  RoundTrip<bz::TeamRecord>(data, size);
  RoundTrip<bz::MatchRecord>(data, size);
  return 0;
}
