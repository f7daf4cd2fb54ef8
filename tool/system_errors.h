#pragma once
// The system's reasons for a failed file operation in Turkish, as every
// message of the league tool is: the C library gives them in English.

#include <string>

namespace bz::lig {

// The reason for error number `error` (an errno value): a Turkish text for
// the common ones, else the C library's own text with its number.
std::string SystemReason(int error);

// The same for a reason already put into words by the C library
// (std::strerror's text, as the file layer's errors carry it); a text that is
// no such reason comes back unchanged.
std::string TurkishReason(const std::string& systemText);

}  // namespace bz::lig
