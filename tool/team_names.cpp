#include "tool/team_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "core/number_text.h"
#include "platform/text/text.h"
#include "tool/latin_compositions.h"

namespace bz::lig {

namespace {

// Base letters of the Latin letters from U+00C0 to U+024F and from U+1E00 to
// U+1EFF, one character each ("." for none): what is left of a letter without
// its accent, hook or stroke.
constexpr std::string_view kBaseFromC0 =
    "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY..aaaaaa.ceeeeiiiidnooooo.ouuuuy.y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiI...JjKk.LlLlLlL"
    "lLlNnNnNn...OoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"
    "b........D.............I..l.....Oo.............Uu....Zz........."
    ".............AaIiOoUuUuUuUuUu.AaAa....GgKkOoOo..j...Gg..NnAa...."
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh......AaEeOoOoOoOoYy......ACcLT."
    "...B..Ee....RrYy";
constexpr std::string_view kBaseFrom1E00 =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
    "WwWwWwWwWwXxXxYyZzZzZzhtwy......AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy......";

char BaseLetter(char32_t c) {
  char base = '.';
  if (c >= 0xC0 && c < 0xC0 + kBaseFromC0.size()) base = kBaseFromC0[c - 0xC0];
  if (c >= 0x1E00 && c < 0x1E00 + kBaseFrom1E00.size()) base = kBaseFrom1E00[c - 0x1E00];
  return base == '.' ? '\0' : base;
}

bool IsCombiningMark(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// The letter a base and a combining mark make together, 0 for none.
char32_t Composed(char32_t base, char32_t mark) {
  const auto it =
      std::lower_bound(kLatinCompositions.begin(), kLatinCompositions.end(), std::pair{base, mark},
                       [](const LatinComposition& c, const std::pair<char32_t, char32_t>& key) {
                         return std::pair{c.base, c.mark} < key;
                       });
  return it != kLatinCompositions.end() && it->base == base && it->mark == mark ? it->composed : 0;
}

// The code point starting at text[i]; i moves past it. A stray byte is
// taken as itself.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const Utf8Char c = Utf8CharAt(text, i);
  i += c.length;
  return c.code;
}

// The printable characters of code page 1254, in code point order: what the
// code page's bytes from 0x20 on decode to, without the control characters
// that stand for its undefined bytes.
const std::vector<char32_t>& CodePageCharacters() {
  static const std::vector<char32_t> characters = [] {
    std::vector<char32_t> list;
    for (int b = 0x20; b < 0x100; ++b) {
      const std::byte byte{static_cast<unsigned char>(b)};
      const std::string utf8 = FromCp1254(std::span<const std::byte>(&byte, 1));
      std::size_t i = 0;
      const char32_t c = NextCodePoint(utf8, i);
      if (c != 0x7F && !(c >= 0x80 && c <= 0x9F)) list.push_back(c);
    }
    std::sort(list.begin(), list.end());
    return list;
  }();
  return characters;
}

bool InCodePage(char32_t c) {
  const auto& characters = CodePageCharacters();
  return std::binary_search(characters.begin(), characters.end(), c);
}

// Lower case by the Turkish rules, over the code page's letters.
char32_t TurkishLower(char32_t c) {
  if (c == U'I') return U'ı';
  if (c == U'İ') return U'i';
  if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case U'Ğ':
    case U'Ş':
    case U'Š':
    case U'Œ':
      return c + 1;
    case U'Ÿ':
      return U'ÿ';
    default:
      return c;
  }
}

// The place of a lower-case letter in the alphabet (1 for a), beside its
// base letter for an accented one; 0 for what is no letter.
int AlphabetPlace(char32_t c) {
  static constexpr std::u32string_view kAlphabet = U"abcçdefgğhıijklmnoöpqrsştuüvwxyz";
  switch (c) {
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'ä':
    case U'å':
    case U'æ':
      c = U'a';
      break;
    case U'è':
    case U'é':
    case U'ê':
    case U'ë':
      c = U'e';
      break;
    case U'ì':
    case U'í':
    case U'î':
    case U'ï':
      c = U'i';
      break;
    case U'ñ':
      c = U'n';
      break;
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ø':
    case U'œ':
      c = U'o';
      break;
    case U'ù':
    case U'ú':
    case U'û':
      c = U'u';
      break;
    case U'ý':
    case U'ÿ':
      c = U'y';
      break;
    case U'ß':
    case U'š':
      c = U's';
      break;
    default:
      break;
  }
  const auto place = kAlphabet.find(c);
  return place == std::u32string_view::npos ? 0 : static_cast<int>(place) + 1;
}

// The weight by which a character is first ordered: signs and blanks by
// their code, then digits, then letters by the alphabet.
std::uint32_t PrimaryWeight(char32_t c) {
  const char32_t lower = TurkishLower(c);
  if (const int place = AlphabetPlace(lower)) return 0x200000 + static_cast<std::uint32_t>(place);
  if (c >= U'0' && c <= U'9') return 0x100000 + (c - U'0');
  return c;
}

std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) points.push_back(NextCodePoint(text, i));
  return points;
}

}  // namespace

// The text with each letter written apart from its accents (decomposed, as
// macOS saves names) made one letter again where Unicode has one: "Bes" +
// U+0327 + "iktas" + U+0327 is "Beşiktaş". Marks that make no letter with
// what stands before them stay.
std::string ComposedText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t last = std::string::npos;  // where the last character of out starts
  char32_t lastCode = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(utf8, i);
    if (IsCombiningMark(c) && last != std::string::npos) {
      if (const char32_t letter = Composed(lastCode, c)) {
        out.resize(last);
        out += Utf8Of(letter);
        lastCode = letter;
        continue;
      }
    }
    last = out.size();
    lastCode = c;
    out.append(utf8.substr(start, i - start));
  }
  return out;
}

RecordText ToRecordText(std::string_view given, std::size_t width) {
  RecordText result;
  const std::string utf8 = ComposedText(given);
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(utf8, i);
    const std::string original = utf8.substr(start, i - start);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      result.Refusal = "denetim karakteri var";
    } else if (InCodePage(c)) {
      result.Text += original;
    } else if (IsCombiningMark(c)) {
      // An accent written apart from its letter: the letter stays bare.
      result.Changes.emplace_back(original, "");
    } else if (const char base = BaseLetter(c)) {
      result.Text += base;
      result.Changes.emplace_back(original, std::string(1, base));
    } else {
      result.Refusal = "\"" + original + "\" harfi 1254 kod sayfasında yok";
    }
    if (!result.Refusal.empty()) return result;
  }
  // What is left may begin or end with a blank, where an accent stood alone.
  result.Text = Trim(result.Text);
  const std::size_t count = CharCount(result.Text);
  if (count == 0) {
    result.Refusal = "harfleri dönüşünce boş kalıyor";
  } else if (count > width) {
    result.Refusal = Plain(static_cast<std::int64_t>(count)) + " harf, en çok " +
                     Plain(static_cast<std::int64_t>(width)) + " olabilir";
  }
  return result;
}

std::string ChangesText(const RecordText& text) {
  std::vector<std::string> said;
  for (const auto& [from, to] : text.Changes) {
    // An accent that stood apart and fits no letter is left out: said in
    // words, since alone it shows on no letter.
    std::string change =
        to.empty() ? std::string("ayrı yazılmış bir harf işareti atıldı") : from + " → " + to;
    if (std::find(said.begin(), said.end(), change) == said.end())
      said.push_back(std::move(change));
  }
  std::string out;
  for (const std::string& change : said) out += (out.empty() ? "" : ", ") + change;
  return out;
}

std::string TurkishFolded(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) out += Utf8Of(TurkishLower(NextCodePoint(utf8, i)));
  return out;
}

std::vector<std::uint32_t> TurkishSortKey(std::string_view text) {
  // The weights of every character, then (after a 0, below every weight)
  // their lower-case letters, then the characters themselves.
  const std::vector<char32_t> points = CodePoints(text);
  std::vector<std::uint32_t> key;
  key.reserve(3 * points.size() + 2);
  for (const char32_t c : points) key.push_back(PrimaryWeight(c));
  key.push_back(0);
  for (const char32_t c : points) key.push_back(TurkishLower(c));
  key.push_back(0);
  key.insert(key.end(), points.begin(), points.end());
  return key;
}

bool TurkishLess(std::string_view a, std::string_view b) {
  return TurkishSortKey(a) < TurkishSortKey(b);
}

std::string AsciiCapitals(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, i);
    char letter = '\0';
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) {
      letter = static_cast<char>(c);
    } else if (c >= U'a' && c <= U'z') {
      letter = static_cast<char>(c - U'a' + U'A');
    } else if (c == U'ı') {
      letter = 'I';
    } else if (const char base = BaseLetter(c)) {
      letter = base >= 'a' ? static_cast<char>(base - 'a' + 'A') : base;
    }
    if (letter != '\0') out += letter;
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace bz::lig
