#include "platform/text/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace bz {

namespace {

// Length of the UTF-8 sequence that starts with lead (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The characters of the bytes 0x80..0xFF of code page 1254 (below 0x80 it is
// ASCII); 0 where the code page leaves a byte undefined. It is Latin-1 but
// for the punctuation of 0x80..0x9F and the six Turkish letters Ğ İ Ş ğ ı ş
// (0xD0, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE). A table of the program's own rather
// than the C library's converter: that one loads a module of its own at
// every start of the league tool, which costs more than the tool's work on a
// small league.
constexpr std::array<char32_t, 128> MakeUpperHalf() {
  std::array<char32_t, 128> upper{};
  constexpr char32_t kPunctuation[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};
  for (int b = 0; b < 32; ++b) upper[b] = kPunctuation[b];
  for (int b = 0xA0; b <= 0xFF; ++b) upper[b - 0x80] = static_cast<char32_t>(b);
  upper[0xD0 - 0x80] = 0x011E;
  upper[0xDD - 0x80] = 0x0130;
  upper[0xDE - 0x80] = 0x015E;
  upper[0xF0 - 0x80] = 0x011F;
  upper[0xFD - 0x80] = 0x0131;
  upper[0xFE - 0x80] = 0x015F;
  return upper;
}
constexpr std::array<char32_t, 128> kUpperHalf = MakeUpperHalf();

// The UTF-8 form of every byte of the code page and the way back, made
// once: every later conversion is a look-up.
class CodePage {
 public:
  CodePage() {
    for (int b = 0; b < 256; ++b) {
      const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : kUpperHalf[b - 0x80];
      // No character: the control character of the same number (all of
      // them lie in 0x80..0x9F), so that the byte comes back unchanged.
      undefined_[b] = c == 0 && b >= 0x80;
      utf8_[b] = Utf8Of(undefined_[b] ? static_cast<char32_t>(b) : c);
      if (b >= 0x80 && !undefined_[b]) bytes_.push_back({utf8_[b], static_cast<unsigned char>(b)});
    }
    std::sort(bytes_.begin(), bytes_.end());
  }

  const std::string& Utf8(unsigned char b) const { return utf8_[b]; }
  bool Undefined(unsigned char b) const { return undefined_[b]; }

  // The byte of a character (one whole UTF-8 sequence); none when the code
  // page cannot hold it. The control characters of the undefined bytes go
  // back to those bytes.
  std::optional<unsigned char> Byte(std::string_view character) const {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80)
      return static_cast<unsigned char>(character[0]);
    const auto it = std::lower_bound(bytes_.begin(), bytes_.end(), character,
                                     [](const Entry& e, std::string_view c) { return e.utf8 < c; });
    if (it != bytes_.end() && it->utf8 == character) return it->byte;
    if (character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2) {
      const auto code = static_cast<unsigned char>(character[1]);
      if (undefined_[code]) return code;
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    std::string utf8;
    unsigned char byte;
    bool operator<(const Entry& other) const { return utf8 < other.utf8; }
  };
  std::array<std::string, 256> utf8_;
  std::array<bool, 256> undefined_{};
  // The bytes 0x80..0xFF that hold a character, sorted by its UTF-8 form.
  std::vector<Entry> bytes_;
};

const CodePage& Cp1254() {
  static const CodePage codePage;
  return codePage;
}

}  // namespace

std::string FromCp1254(std::span<const std::byte> bytes) {
  const CodePage& codePage = Cp1254();
  std::string result;
  result.reserve(bytes.size() * 2);
  for (const std::byte b : bytes) result += codePage.Utf8(std::to_integer<unsigned char>(b));
  return result;
}

void ToCp1254(std::string_view utf8, std::span<std::byte> field) {
  const CodePage& codePage = Cp1254();
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < utf8.size() && out < field.size()) {
    // One character of the field for each UTF-8 sequence, or for each run of
    // bytes that is none (a stray byte, a sequence cut short): what the code
    // page cannot hold becomes '?'.
    std::size_t length =
        std::min(SequenceLength(static_cast<unsigned char>(utf8[in])), utf8.size() - in);
    for (std::size_t i = 1; i < length; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(utf8[in + i]))) {
        length = i;
        break;
      }
    }
    const std::optional<unsigned char> byte = codePage.Byte(utf8.substr(in, length));
    field[out++] = static_cast<std::byte>(byte.value_or('?'));
    in += length;
  }
  // An empty field may have no storage at all: memset is not to see it.
  if (out < field.size()) std::memset(field.data() + out, ' ', field.size() - out);
}

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

Utf8Char Utf8CharAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char c = byte(0);
  const Utf8Char stray{c, 1, c < 0x80};
  if (c < 0x80) return stray;
  std::size_t length = 0;
  // The range of the second byte, narrower after the leads whose full range
  // would allow an overlong form, a surrogate or a code point past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return stray;
  }
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return stray;
  char32_t code = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(byte(k))) return stray;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  return {code, length, true};
}

std::size_t FirstNonUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Eight bytes of ASCII at a time: most of a season file is.
    std::uint64_t word;
    if (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        i += sizeof word;
        continue;
      }
    }
    const Utf8Char c = Utf8CharAt(text, i);
    if (!c.wellFormed) return i;
    i += c.length;
  }
  return std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::size_t CharCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
  }
  return count;
}

std::string LeftChars(std::string_view utf8, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(utf8[i]))) {
      if (seen == n) return std::string(utf8.substr(0, i));
      ++seen;
    }
  }
  return std::string(utf8);
}

namespace {

// The capital of a lower-case letter of the code page by the Turkish rules,
// as a code point; 0 for any other character. (ß, whose capital is two
// letters, is handled by the caller.)
char32_t TurkishCapital(char32_t c) {
  if (c == U'i') return U'İ';
  if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
  // à .. þ of Latin-1 lie 0x20 above their capitals; ð, ý and þ are not in
  // the code page (ğ, ı and ş have their bytes), ÷ is no letter.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF0 && c != 0xF7 && c != 0xFD && c != 0xFE) return c - 0x20;
  switch (c) {
    case U'ı':
      return U'I';
    case U'ğ':
      return U'Ğ';
    case U'ş':
      return U'Ş';
    case U'š':
      return U'Š';
    case U'œ':
      return U'Œ';
    case U'ÿ':
      return U'Ÿ';
    default:
      return 0;
  }
}

}  // namespace

std::string TurkishUpper(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size() + 8);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Every letter of the code page is one or two bytes of UTF-8; longer
    // sequences and stray bytes (c = 0) are copied byte by byte.
    char32_t c = lead < 0x80 ? lead : 0;
    std::size_t length = 1;
    if (SequenceLength(lead) == 2 && i + 1 < utf8.size() &&
        IsContinuation(static_cast<unsigned char>(utf8[i + 1]))) {
      c = (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      length = 2;
    }
    if (c == U'ß') {
      result += "SS";
    } else if (const char32_t capital = TurkishCapital(c)) {
      result += Utf8Of(capital);
    } else {
      result.append(utf8.substr(i, length));
    }
    i += length;
  }
  return result;
}

}  // namespace bz
