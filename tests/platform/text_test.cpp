// Code page 1254 conversion and Turkish upper-casing.

#include "platform/text/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace bz {
namespace {

std::vector<unsigned char> Encoded(std::string_view utf8, std::size_t width) {
  std::vector<std::byte> field(width, std::byte{0xAA});
  ToCp1254(utf8, field);
  std::vector<unsigned char> bytes;
  for (const std::byte b : field) bytes.push_back(std::to_integer<unsigned char>(b));
  return bytes;
}

std::string Decoded(const std::vector<unsigned char>& bytes) {
  return FromCp1254(std::as_bytes(std::span(bytes)));
}

TEST(Cp1254, TurkishLettersRoundTrip) {
  const std::string letters = "ÇĞİÖŞÜçğıöşü";
  const std::vector<unsigned char> expected = {0xC7, 0xD0, 0xDD, 0xD6, 0xDE, 0xDC,
                                               0xE7, 0xF0, 0xFD, 0xF6, 0xFE, 0xFC};
  EXPECT_EQ(Encoded(letters, expected.size()), expected);
  EXPECT_EQ(Decoded(expected), letters);
}

TEST(Cp1254, EveryByteSurvivesDecodeAndEncode) {
  std::vector<unsigned char> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  const std::string text = Decoded(all);
  EXPECT_EQ(CharCount(text), 256u);
  EXPECT_EQ(Encoded(text, all.size()), all);
}

TEST(Cp1254, UndefinedBytesBecomeTheirControlCharacters) {
  for (const unsigned char b : {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}) {
    const std::string expected = {static_cast<char>(0xC2), static_cast<char>(b)};
    EXPECT_EQ(Decoded({b}), expected) << "byte " << int{b};
    EXPECT_EQ(Encoded(expected, 1), std::vector<unsigned char>{b}) << "byte " << int{b};
  }
  // 0x80 is the euro sign, so U+0080 has no byte of its own.
  EXPECT_EQ(Decoded({0x80}), "€");
  EXPECT_EQ(Encoded("\xC2\x80", 1), std::vector<unsigned char>{'?'});
}

// What the C library's iconv makes of one text; nullopt when it refuses it.
std::optional<std::string> Iconv(const char* to, const char* from, std::string text) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(16, '\0');
  char* in = text.data();
  std::size_t inLeft = text.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  const bool done = iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!done) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// The code page is the C library's: every byte decodes as iconv decodes it,
// and every character of the Basic Multilingual Plane encodes as iconv
// encodes it ('?' where iconv has no byte), but for the undefined bytes,
// which keep their control characters.
TEST(Cp1254, EveryByteAndCharacterAsIconvHasThem) {
  for (int b = 0; b < 256; ++b) {
    const std::optional<std::string> expected =
        Iconv("UTF-8", "CP1254", std::string(1, static_cast<char>(b)));
    if (expected) {
      EXPECT_EQ(Decoded({static_cast<unsigned char>(b)}), *expected) << "byte " << b;
    }
  }
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(c);
    const std::optional<std::string> byte = Iconv("CP1254", "UTF-8", utf8);
    const bool control =
        c >= 0x80 && c <= 0x9F && !Iconv("UTF-8", "CP1254", {static_cast<char>(c)});
    const unsigned char expected = control ? static_cast<unsigned char>(c)
                                   : byte  ? static_cast<unsigned char>((*byte)[0])
                                           : static_cast<unsigned char>('?');
    ASSERT_EQ(Encoded(utf8, 1), std::vector<unsigned char>{expected})
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

struct EncodeCase {
  const char* utf8;
  std::size_t width;
  std::vector<unsigned char> expected;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, FillsTheFieldExactly) {
  EXPECT_EQ(Encoded(GetParam().utf8, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EncodeTest,
    ::testing::Values(
        // Padded with blanks on the right.
        EncodeCase{"ab", 5, {'a', 'b', ' ', ' ', ' '}}, EncodeCase{"", 3, {' ', ' ', ' '}},
        // Cut to the width in characters: "Kayıtlanma", ı being two bytes of UTF-8.
        EncodeCase{"Kayıtlanmamış", 10, {'K', 'a', 'y', 0xFD, 't', 'l', 'a', 'n', 'm', 'a'}},
        EncodeCase{"ğğğ", 2, {0xF0, 0xF0}},
        // Characters the code page cannot hold, and bytes that are no UTF-8.
        EncodeCase{"aЖb✓c😀", 6, {'a', '?', 'b', '?', 'c', '?'}},
        EncodeCase{"x\xFFy\xC3", 5, {'x', '?', 'y', '?', ' '}},
        EncodeCase{"\xE2\x82", 2, {'?', ' '}}, EncodeCase{"€ş", 3, {0x80, 0xFE, ' '}},
        // A full field ends the text, whatever follows: nothing is written
        // beyond it (the sanitizer build sees it), and an empty field takes
        // nothing.
        EncodeCase{"abЖ", 2, {'a', 'b'}}, EncodeCase{"ab\xFF", 2, {'a', 'b'}},
        EncodeCase{"x", 0, {}}));

TEST(Utf8, CountsAndCutsWholeCharacters) {
  EXPECT_EQ(CharCount("Takım"), 5u);
  EXPECT_EQ(CharCount(""), 0u);
  EXPECT_EQ(LeftChars("Takım 7", 4), "Takı");
  EXPECT_EQ(LeftChars("Takım 7", 0), "");
  EXPECT_EQ(LeftChars("ab", 5), "ab");
}

// Each text's first character: its code point, length and whether it is
// well formed; a byte that starts none stands for itself, one byte long.
TEST(Utf8, ReadsWellFormedCharactersAndNothingElse) {
  struct Case {
    std::string_view text;
    char32_t code;
    std::size_t length;
    bool wellFormed;
  };
  for (const Case& c : std::vector<Case>{
           {"a", U'a', 1, true},
           {"ş!", U'ş', 2, true},
           {"\xE2\x82\xAC", U'€', 3, true},
           {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
           {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
           {"\xC0\xAF", 0xC0, 1, false},          // "/" overlong in two bytes
           {"\xC1\xBF", 0xC1, 1, false},          // U+007F overlong
           {"\xE0\x80\xAF", 0xE0, 1, false},      // "/" in three
           {"\xF0\x80\x80\xAF", 0xF0, 1, false},  // "/" in four
           {"\xED\xA0\x80", 0xED, 1, false},      // a surrogate, U+D800
           {"\xF4\x90\x80\x80", 0xF4, 1, false},  // U+110000
           {"\xF5\x80\x80\x80", 0xF5, 1, false},  // no lead byte
           {"\x80", 0x80, 1, false},              // a lone continuation
           {"\xE2\x82", 0xE2, 1, false},          // cut short
           {"\xE2\x82z", 0xE2, 1, false},         // broken by ASCII
       }) {
    const Utf8Char got = Utf8CharAt(c.text, 0);
    EXPECT_EQ(got.code, c.code) << c.text;
    EXPECT_EQ(got.length, c.length) << c.text;
    EXPECT_EQ(got.wellFormed, c.wellFormed) << c.text;
  }
  // The first byte of no character, past runs of eight ASCII bytes at once.
  EXPECT_EQ(FirstNonUtf8("Beşiktaş"), std::string_view::npos);
  EXPECT_EQ(FirstNonUtf8(""), std::string_view::npos);
  EXPECT_EQ(FirstNonUtf8("abcdefgh\xC3\xA7ijklmnop\xC0\x80"), 18u);
  EXPECT_EQ(FirstNonUtf8("abcdefg\xFF"), 7u);
}

struct UpperCase {
  const char* text;
  const char* upper;
};

class TurkishUpperTest : public ::testing::TestWithParam<UpperCase> {};

TEST_P(TurkishUpperTest, CapitalsOfTheCodePage) {
  EXPECT_EQ(TurkishUpper(GetParam().text), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(Texts, TurkishUpperTest,
                         ::testing::Values(
                             // The dotted and the dotless i keep their kinds.
                             UpperCase{"istanbul", "İSTANBUL"}, UpperCase{"ılık", "ILIK"},
                             UpperCase{"çğöşü Lig", "ÇĞÖŞÜ LİG"}, UpperCase{"İI", "İI"},
                             UpperCase{"", ""},
                             // The other letters of the code page, ß as two letters.
                             UpperCase{"àáâãäåæèéêëìíîïñòóôõöøùúûü", "ÀÁÂÃÄÅÆÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜ"},
                             UpperCase{"šœÿß", "ŠŒŸSS"},
                             // No letter, or none of the code page, and bytes that are no UTF-8:
                             // as they are.
                             UpperCase{"÷ ð ý þ µ ƒ", "÷ ð ý þ µ ƒ"}, UpperCase{"жa✓😀", "жA✓😀"},
                             UpperCase{"a\xFF"
                                       "b\xC3",
                                       "A\xFF"
                                       "B\xC3"},
                             UpperCase{"\xE7i", "\xE7İ"}));

// Every letter of the code page meets its capital: a name stored in lower
// case and the same name typed in capitals compare equal.
TEST(TurkishUpper, EveryLowerCaseByteMeetsItsCapital) {
  for (int b = 0; b < 256; ++b) {
    const std::string text = Decoded({static_cast<unsigned char>(b)});
    const std::string upper = TurkishUpper(text);
    EXPECT_EQ(TurkishUpper(upper), upper) << "byte " << b;
    if (upper != text && upper != "SS") {
      EXPECT_EQ(CharCount(upper), 1u) << "byte " << b;
      EXPECT_NE(Encoded(upper, 1), std::vector<unsigned char>{'?'}) << "byte " << b;
    }
  }
}

}  // namespace
}  // namespace bz
