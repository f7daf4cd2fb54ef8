#pragma once
// What a command prints, as one table, and the four forms it is printed in:
// aligned text, CSV, JSON and a printable HTML page. Every text is UTF-8.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bz::lig {

enum class Format { Text, Csv, Json, Html };

// A cell: a text, a whole number, a fraction (printed with `decimals` places),
// a number beyond int64 (a seed), a chance or nothing.
struct Fraction {
  double value = 0.0;
  int decimals = 1;
};
struct Unsigned {
  std::uint64_t value = 0;
};
// A chance in percent: to a person rounded to a tenth (`shown`, from a
// rounding that keeps a column's sum), "<0.1" where it is above 0 but shows
// as 0 and ">99.9" where it is below 100 but shows as 100; to a program (JSON)
// exactly.
struct Chance {
  double shown = 0.0;
  double exact = 0.0;
  // The outcome is still possible and not yet certain, whatever share of
  // simulated seasons it came in: shown as "<0.1" or ">99.9", never as 0.0
  // or 100.0.
  bool open = false;
};
// A text that many rows repeat (a team's name, hundreds of times in a large
// fixture), kept once in the report's texts and named by its place there:
// each form prepares it once instead of at every row.
struct Repeated {
  std::uint32_t index = 0;
};
// A score as a person reads it, "2-1": a text, made as it is printed.
struct Scoreline {
  int home = 0;
  int away = 0;
};
using Cell = std::variant<std::monostate, std::string, std::int64_t, Fraction, Unsigned, Chance,
                          Repeated, Scoreline>;

// The forms a column is printed in: a score reads "2-1" to a person and is two
// numbers to a program, a team number is of use to a program alone.
enum class Shown { Everywhere, JsonOnly, NotInJson };

struct Column {
  std::string title;     // shown to the user (text, CSV, HTML)
  std::string key;       // the JSON name
  bool numeric = false;  // right-aligned in text and HTML
  Shown shown = Shown::Everywhere;
};

// The two kit colours a team is drawn with in HTML (0xBBGGRR colour numbers).
struct KitColors {
  std::uint32_t first = 0xFFFFFF;
  std::uint32_t second = 0xFFFFFF;
};

// The version of the JSON form's shape, in its envelope: it changes when a key
// is taken away or changes its meaning, not when one is added.
inline constexpr int kJsonVersion = 1;

struct Report {
  std::string league;       // league name, the first line of every form
  std::string title;        // what the table is, the second line
  std::optional<int> week;  // the week the table stands at, when it has one
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
  // The texts that Repeated cells name.
  std::vector<std::string> texts;
  // A report too large to keep whole (the fixture of the largest league has
  // 9,604 rows) makes its rows as they are printed instead: rowCount rows,
  // makeRow(r, cells) putting row r's cells into the empty vector given, and
  // rows stays empty. The maker may refer to what the report was made from,
  // which then outlives the report.
  std::size_t rowCount = 0;
  std::function<void(std::size_t, std::vector<Cell>&)> makeRow;
  std::size_t RowCount() const { return makeRow ? rowCount : rows.size(); }
  // HTML draws kit colours in front of the cells of these columns:
  // kits[c][r] in front of row r's cell of column c, none where it is empty.
  std::map<std::size_t, std::vector<std::optional<KitColors>>> kits;
  // HTML prints the rows in runs of equal values of this column, each run
  // headed by the value and the column's title ("3. Hafta"), without the
  // column itself.
  std::optional<std::size_t> groupColumn;
  // Further values for JSON only (name, value), such as the seed of a forecast.
  std::vector<std::pair<std::string, Cell>> extra;
};

std::string Render(const Report& report, Format format);

// What takes a report's output a piece at a time.
using Writer = std::function<void(std::string_view)>;
// The same output given to write in pieces of about 64 KiB as it is made, so
// that a large report (the fixture of the largest league is 0.7 MB of text,
// 2.4 MB of JSON) is never whole in memory.
void Render(const Report& report, Format format, const Writer& write);

// Where a renderer's output goes: into one string, or given to a writer a
// piece at a time, so that a large report is never whole in memory.
class Output {
 public:
  explicit Output(const Writer* write) : write_(write) {
    if (write_) text.reserve(kPiece + kPiece / 4);
  }
  std::string text;
  // At the end of a row: what is made so far goes to the writer once it is
  // a piece long.
  void RowDone() {
    if (write_ && text.size() >= kPiece) Flush();
  }
  // Whether the text is made whole, for no writer.
  bool Whole() const { return write_ == nullptr; }
  // At the end: the rest goes to the writer; the whole text when there is
  // none.
  std::string Finish() {
    if (!write_) return std::move(text);
    if (!text.empty()) Flush();
    return {};
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  void Flush() {
    (*write_)(text);
    text.clear();
  }
  const Writer* write_;
};

// A cell of the report as the text, CSV and HTML forms show it (JSON writes
// numbers as numbers).
std::string TextOf(const Report& report, const Cell& cell);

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
