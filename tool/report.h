#pragma once
// What a command prints, as one table, and the four forms it is printed in:
// aligned text, CSV, JSON and a printable HTML page. Every text is UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bz::lig {

enum class Format { Text, Csv, Json, Html };

// A cell: a text, a whole number, a fraction (printed with `decimals` places)
// or nothing.
struct Fraction {
  double value = 0.0;
  int decimals = 1;
};
using Cell = std::variant<std::monostate, std::string, std::int64_t, Fraction>;

struct Column {
  std::string title;     // shown to the user (text, CSV, HTML)
  std::string key;       // the JSON name
  bool numeric = false;  // right-aligned in text and HTML
};

// The two kit colours a row is drawn with in HTML (0xBBGGRR colour numbers).
struct KitColors {
  std::uint32_t first = 0xFFFFFF;
  std::uint32_t second = 0xFFFFFF;
};

struct Report {
  std::string league;       // league name, the first line of every form
  std::string title;        // what the table is, the second line
  std::optional<int> week;  // the week the table stands at, when it has one
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
  // HTML draws each row's kit colours in front of this column's cell.
  std::optional<std::size_t> kitColumn;
  std::vector<KitColors> colors;  // per row, when kitColumn is set
  // Further values for JSON only (name, value), such as the seed of a forecast.
  std::vector<std::pair<std::string, Cell>> extra;
};

std::string Render(const Report& report, Format format);

// A text as a JSON string, in quotes, with what JSON must escape escaped.
std::string JsonString(const std::string& text);

// A text as one shows it: control characters, which a file another program
// wrote may hold, become "?".
std::string Printable(const std::string& text);

// A text for the tool's error line, which may quote what the user typed or
// what a file holds: well-formed UTF-8 that prints stays, and every other
// byte (a NUL, a control character of C0 or C1, a byte of no well-formed
// character) is shown as \xHH, so nothing reaches the terminal that it would
// act on and nothing is lost.
std::string Escaped(const std::string& text);

}  // namespace bz::lig
