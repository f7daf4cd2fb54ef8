#include "core/kit_colors.h"

namespace bz {

std::uint32_t KitColorCode(int kitColor) {
  // 0xBBGGRR, in KitColor order; index 9 (white) and every other value fall
  // through to white.
  static constexpr std::array<std::uint32_t, 9> kCodes = {
      0x000000, 0xF00000, 0x0000F0, 0x80B000, 0x00F0F0, 0xA00000, 0x0000A0, 0x00D0FF, 0xB000B0,
  };
  if (kitColor >= 0 && kitColor < static_cast<int>(kCodes.size())) return kCodes[kitColor];
  return 0xFFFFFF;
}

}  // namespace bz
