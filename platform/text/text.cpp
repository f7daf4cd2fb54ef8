#include "platform/text/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace bz {

namespace {

constexpr char kCodePage[] = "CP1254";

// One iconv conversion, opened on first use and reset before every text.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of in as fits into out. Returns 0 when all of in was
  // converted, otherwise errno (EILSEQ, EINVAL or E2BIG); in and out are
  // advanced past what was converted.
  int Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    char* source = const_cast<char*>(in);
    const std::size_t result = iconv(cd_, &source, &inLeft, &out, &outLeft);
    in = source;
    return result == static_cast<std::size_t>(-1) ? errno : 0;
  }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

Converter& Decoder() {
  thread_local Converter converter("UTF-8", kCodePage);
  converter.Reset();
  return converter;
}

Converter& Encoder() {
  thread_local Converter converter(kCodePage, "UTF-8");
  converter.Reset();
  return converter;
}

// Which bytes the code page leaves without a character, as iconv sees it
// (0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D and 0x9E for glibc's CP1254).
const std::array<bool, 256>& UndefinedBytes() {
  static const std::array<bool, 256> undefined = [] {
    std::array<bool, 256> table{};
    Converter converter("UTF-8", kCodePage);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const char* in = &byte;
      std::size_t inLeft = 1;
      char buffer[8];
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      converter.Reset();
      table[b] = converter.Convert(in, inLeft, out, outLeft) != 0;
    }
    return table;
  }();
  return undefined;
}

// Length of the UTF-8 sequence that starts with lead (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string FromCp1254(std::span<const std::byte> bytes) {
  Converter& decoder = Decoder();
  const auto& undefined = UndefinedBytes();
  std::string result;
  // Every byte becomes at most three bytes of UTF-8.
  result.resize(bytes.size() * 3);
  const char* in = reinterpret_cast<const char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* out = result.data();
  std::size_t outLeft = result.size();
  while (inLeft > 0) {
    if (decoder.Convert(in, inLeft, out, outLeft) == 0) break;
    // A byte without a character: the control character of the same number
    // (all of them lie in 0x80..0x9F, two bytes of UTF-8).
    const auto byte = static_cast<unsigned char>(*in);
    if (!undefined[byte] || outLeft < 2) {
      *out++ = '?';
      --outLeft;
    } else {
      *out++ = static_cast<char>(0xC0 | (byte >> 6));
      *out++ = static_cast<char>(0x80 | (byte & 0x3F));
      outLeft -= 2;
    }
    ++in;
    --inLeft;
    decoder.Reset();
  }
  result.resize(result.size() - outLeft);
  return result;
}

void ToCp1254(std::string_view utf8, std::span<std::byte> field) {
  Converter& encoder = Encoder();
  const auto& undefined = UndefinedBytes();
  const char* in = utf8.data();
  std::size_t inLeft = utf8.size();
  char* out = reinterpret_cast<char*>(field.data());
  std::size_t outLeft = field.size();
  while (inLeft > 0 && outLeft > 0) {
    const int error = encoder.Convert(in, inLeft, out, outLeft);
    // A full field ends the text, also when what follows could not be
    // converted.
    if (error == 0 || error == E2BIG || outLeft == 0) break;
    // A character the code page cannot hold, or bytes that are no UTF-8: one
    // character of the field either way. U+0081 and its kind go back to the
    // byte they were decoded from.
    const auto lead = static_cast<unsigned char>(*in);
    std::size_t length = SequenceLength(lead);
    if (length > inLeft) length = inLeft;
    for (std::size_t i = 1; i < length; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(in[i]))) {
        length = i;
        break;
      }
    }
    char byte = '?';
    if (length == 2 && lead == 0xC2) {
      const auto code = static_cast<unsigned char>(in[1]);
      if (undefined[code]) byte = static_cast<char>(code);
    }
    *out++ = byte;
    --outLeft;
    in += length;
    inLeft -= length;
    encoder.Reset();
  }
  // An empty field may have no storage at all: memset is not to see it.
  if (outLeft > 0) std::memset(out, ' ', outLeft);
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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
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
      AppendUtf8(result, capital);
    } else {
      result.append(utf8.substr(i, length));
    }
    i += length;
  }
  return result;
}

}  // namespace bz
