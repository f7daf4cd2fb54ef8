#pragma once
// Keys of the two report windows, by their Windows key codes.

namespace bz::report_keys {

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

}  // namespace bz::report_keys
