#pragma once
// Conversion between the program's UTF-8 strings and the single-byte Windows
// Turkish code page (1254) of the record files, and Turkish upper-casing.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace bz {

// Decodes code page 1254 bytes to UTF-8, one character per byte. The seven
// bytes the code page leaves undefined (0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D,
// 0x9E) become the control characters of the same number (U+0081 ...), so that
// any bytes decoded and encoded again come back unchanged. Nothing is trimmed.
std::string FromCp1254(std::span<const std::byte> bytes);

// Encodes UTF-8 to code page 1254 into the whole field: cut to field.size()
// characters (each one byte, never half a character) or padded with blanks on
// the right. A character the code page cannot hold, and a byte that is no
// UTF-8, becomes '?'; U+0081 and the other six go back to their own byte.
void ToCp1254(std::string_view utf8, std::span<std::byte> field);

// The UTF-8 bytes of one code point.
std::string Utf8Of(char32_t c);

// One character of a UTF-8 text: its code point and its length in bytes. A
// byte that starts no well-formed character (no shortest form, a surrogate,
// beyond U+10FFFF, cut short) is a character of its own, one byte long, whose
// code point is the byte and which is not wellFormed.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 1;
  bool wellFormed = true;
};
// The character that starts at text[at] (at < text.size()): the one reader of
// UTF-8 that the program's texts go through.
Utf8Char Utf8CharAt(std::string_view text, std::size_t at);
// Where the first byte that starts no well-formed character is; npos when the
// text is UTF-8 throughout.
std::size_t FirstNonUtf8(std::string_view text);

// A name in double quotes, as every message quotes a name or a value.
std::string Quoted(std::string_view text);
// Number of characters (code points) of a UTF-8 text.
std::size_t CharCount(std::string_view utf8);
// The first n characters of a UTF-8 text.
std::string LeftChars(std::string_view utf8, std::size_t n);

// Upper case by the Turkish rules (i -> İ, ı -> I, ß -> SS) of the letters of
// the code page, the only ones a record can hold; every other character, and
// bytes that are no UTF-8, stay as they are.
std::string TurkishUpper(std::string_view utf8);

}  // namespace bz
