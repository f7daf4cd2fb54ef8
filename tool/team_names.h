#pragma once
// Names from a season file as the record files hold them: texts of code page
// 1254 of a fixed width. Letters the code page lacks become their base letter
// (ř → r, ł → l), which the user is told; anything else that does not fit is
// refused. Names are compared and ordered as Turkish is: letter case by the
// Turkish rules (I ı, İ i), and the alphabet a b c ç d e f g ğ h ı i j ... z.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text.h"

namespace bz::lig {

struct RecordText {
  std::string Text;  // UTF-8 holding only characters of code page 1254
  // Each letter that became its base letter, with that letter ("ř", "r").
  std::vector<std::pair<std::string, std::string>> Changes;
  // Why the text cannot be stored (empty when it can): a character without
  // a place in the code page, nothing left, or more characters than width.
  std::string Refusal;
};

// The text as a field of `width` bytes of code page 1254 holds it, without
// blanks at its ends.
RecordText ToRecordText(std::string_view utf8, std::size_t width);

// "ř → r, ł → l": the changes of a RecordText for a message.
std::string ChangesText(const RecordText& text);

// The text with Turkish letter case removed, for comparing names as the team
// editor does (its texts are code page 1254 characters).
std::string TurkishFolded(std::string_view utf8);

// Turkish alphabetical order: letters by the Turkish alphabet (q, w and x in
// their Latin places, accented letters beside their base letter), digits
// before letters, blanks and signs before digits; then accents, then letter
// case decide.
bool TurkishLess(std::string_view a, std::string_view b);
// The key by which TurkishLess orders: a < b exactly when key(a) < key(b).
std::vector<std::uint32_t> TurkishSortKey(std::string_view text);

// The letters and digits of a text as ASCII capitals, accented letters as
// their base letter ("Süper Lig 2024" gives "SUPERLIG2024"); everything else
// is left out.
std::string AsciiCapitals(std::string_view utf8);

// A code point as UTF-8: the text library's one encoder.
using ::bz::Utf8Of;

// ASCII letters in lower case, every other byte as it is.
std::string AsciiLower(std::string_view text);

}  // namespace bz::lig
