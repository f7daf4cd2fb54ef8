#pragma once
// Kit colours: an index 0..9 with a Turkish name and a colour number laid out as
// 0xBBGGRR (blue in the high byte, red in the low byte).

#include <array>
#include <cstdint>
#include <string_view>

namespace bz {

inline constexpr std::array<std::string_view, 10> kKitColorNames = {
    "Siyah", "Mavi", "Kırmızı", "Yeşil", "Sarı", "Lacivert", "Bordo", "Turuncu", "Mor", "Beyaz",
};

// The colour number of a kit colour; every index outside 0..8 (9, -1 for "none
// chosen", anything else) gives white, 0xFFFFFF.
std::uint32_t KitColorCode(int kitColor);

}  // namespace bz
