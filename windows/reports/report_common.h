#pragma once
// What the two report windows share: their keys, by Windows key code,
// printing an item at a column of the current line, and cutting a text to the
// room its column leaves.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace bz::report {

inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kUp = 38;
inline constexpr int kDown = 40;

// F1 to F12 but F8 (F10 shows the window's help before the window sees it):
// the reports only beep on these.
inline bool IsBeepingFunctionKey(int keyCode) {
  return keyCode >= 112 && keyCode <= 123 && keyCode != 119;
}

// Prints text at x on the current line, which ends after it only when
// endLine.
inline void PrintAt(Form& form, int x, const std::string& text, bool endLine) {
  const int y = form.CurrentY();
  form.SetCurrentX(x);
  form.Print(text);
  if (!endLine) form.SetCurrentY(y);
}

// The longest beginning of text, in whole characters, that the form prints
// at most width twips wide: a name is cut where the next column starts.
// Blanks at the end show nothing: a text whose other characters fit stays
// whole.
inline std::string FitText(const Form& form, const std::string& text, int width) {
  const std::size_t shown = text.find_last_not_of(' ') + 1;  // 0 for blanks alone
  if (form.TextWidth(text.substr(0, shown)) <= width) return text;
  // The byte offsets where a UTF-8 character ends.
  std::vector<std::size_t> ends;
  for (std::size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  std::size_t fits = 0;  // characters that fit
  std::size_t tooMany = ends.size();
  while (tooMany - fits > 1) {
    const std::size_t mid = (fits + tooMany) / 2;
    if (form.TextWidth(text.substr(0, ends[mid - 1])) <= width)
      fits = mid;
    else
      tooMany = mid;
  }
  return fits == 0 ? std::string() : text.substr(0, ends[fits - 1]);
}

}  // namespace bz::report
