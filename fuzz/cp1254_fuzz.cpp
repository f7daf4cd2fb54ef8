// Code page 1254 text over arbitrary bytes. Decoding gives UTF-8 of one
// character per byte that encodes back to the same bytes; encoding any text,
// UTF-8 or not, fills exactly its field; cutting by characters never splits
// one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  const std::string text = bz::FromCp1254(bytes);
  FUZZ_CHECK(bz::CharCount(text) == size);
  std::vector<std::byte> again(size);
  bz::ToCp1254(text, again);
  FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin()));

  // The input taken as UTF-8 (valid or not), into a field of the first
  // byte's width.
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::size_t width = size > 0 ? data[0] % 48 : 0;
  std::vector<std::byte> field(width, std::byte{0x55});
  bz::ToCp1254(raw, field);
  const std::string decoded = bz::FromCp1254(field);
  FUZZ_CHECK(bz::CharCount(decoded) == width);

  const std::string left = bz::LeftChars(text, width);
  FUZZ_CHECK(bz::CharCount(left) == std::min(width, size));
  FUZZ_CHECK(text.compare(0, left.size(), left) == 0);
  return 0;
}
