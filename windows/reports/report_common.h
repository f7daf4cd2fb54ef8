#pragma once
// What the two report windows share: their keys, by Windows key code, and
// printing an item at a column of the current line.

#include <string>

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

// F1 to F12 but F8: the reports offer no help, they only beep on these.
inline bool IsBeepingFunctionKey(int keyCode) {
  return keyCode >= 112 && keyCode <= 123 && keyCode != 119;
}

// Prints text at x on the current line, which ends after it only when
// endLine. Every item of a report line has a column of its own, so where a
// text ends is never needed and never measured.
inline void PrintAt(Form& form, int x, const std::string& text, bool endLine) {
  const int y = form.CurrentY();
  form.SetCurrentX(x);
  form.Print(text);
  if (!endLine) form.SetCurrentY(y);
}

}  // namespace bz::report
