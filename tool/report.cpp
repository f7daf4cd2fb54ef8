#include "tool/report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/number_text.h"
#include "platform/text/text.h"

namespace bz::lig {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// True when every character of text prints: no control character and no
// stray byte.
bool AllPrintable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++i;
      continue;
    }
    const Utf8Char c = Utf8CharAt(text, i);
    if (!c.wellFormed || IsControl(c.code)) return false;
    i += c.length;
  }
  return true;
}

// The appending forms of Printable and JsonString, which the renderers use
// to build their output in one string.
void AppendPrintable(std::string& out, std::string_view text) {
  if (AllPrintable(text)) {
    out.append(text);
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = Utf8CharAt(text, i);
    if (!c.wellFormed || IsControl(c.code)) {
      out += '?';
    } else {
      out.append(text.substr(i, c.length));
    }
    i += c.length;
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // A run that needs no escape goes in one piece.
    std::size_t plain = i;
    while (plain < text.size()) {
      const auto byte = static_cast<unsigned char>(text[plain]);
      if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') break;
      ++plain;
    }
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    const Utf8Char c = Utf8CharAt(text, i);
    if (c.code == '"' || c.code == '\\') {
      out += '\\';
      out += static_cast<char>(c.code);
    } else if (c.code == '\n') {
      out += "\\n";
    } else if (!c.wellFormed || IsControl(c.code)) {
      // Controls, and a stray byte (which no record decodes to) as U+FFFD.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x",
                    c.wellFormed ? static_cast<unsigned>(c.code) : 0xFFFDu);
      out += buf;
    } else {
      out.append(text, i, c.length);
    }
    i += c.length;
  }
  out += '"';
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char buf[64];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// Where a score's text ends, written at buf (room for 24 bytes).
char* PutScore(char* buf, const Scoreline& score) {
  char* end = std::to_chars(buf, buf + 11, score.home).ptr;
  *end++ = '-';
  return std::to_chars(end, end + 11, score.away).ptr;
}

// The cells of a report as text, the same in every form but JSON, one at a
// time: numbers are written into a buffer of its own, a cell's text is taken
// as it is where it prints, and the repeated texts are made printable once.
class CellTexts {
 public:
  explicit CellTexts(const std::vector<std::string>& repeated) {
    printable_.reserve(repeated.size());
    chars_.reserve(repeated.size());
    for (const std::string& text : repeated) {
      std::string& shown = printable_.emplace_back();
      AppendPrintable(shown, text);
      chars_.push_back(CharCount(shown));
    }
  }

  // The text of a cell, valid until the next call; its length in
  // characters in chars.
  std::string_view Text(const Cell& cell, std::size_t& chars) {
    std::string_view text;
    if (const auto* repeated = std::get_if<Repeated>(&cell)) {
      chars = chars_[repeated->index];
      return printable_[repeated->index];
    }
    if (const auto* given = std::get_if<std::string>(&cell)) {
      if (AllPrintable(*given)) {
        text = *given;
      } else {
        scratch_.clear();
        AppendPrintable(scratch_, *given);
        text = scratch_;
      }
      chars = CharCount(text);
      return text;
    }
    // The rest are ASCII: a byte a character.
    text = Number(cell);
    chars = text.size();
    return text;
  }

  // The printable form of repeated text i, and its length in characters.
  const std::string& Repeat(std::size_t i) const { return printable_[i]; }
  std::size_t RepeatChars(std::size_t i) const { return chars_[i]; }

 private:
  std::string_view Number(const Cell& cell) {
    char* const buf = buf_;
    char* const end = buf_ + sizeof buf_;
    if (const auto* number = std::get_if<std::int64_t>(&cell))
      return {buf, std::to_chars(buf, end, *number).ptr};
    if (const auto* score = std::get_if<Scoreline>(&cell)) return {buf, PutScore(buf, *score)};
    if (const auto* fraction = std::get_if<Fraction>(&cell)) return FractionText(*fraction);
    if (const auto* number = std::get_if<Unsigned>(&cell))
      return {buf, std::to_chars(buf, end, number->value).ptr};
    if (const auto* chance = std::get_if<Chance>(&cell)) {
      if (chance->shown <= 0.0 && (chance->exact > 0.0 || chance->open)) return "<0.1";
      if (chance->shown >= 100.0 && (chance->exact < 100.0 || chance->open)) return ">99.9";
      return FractionText({chance->shown, 1});
    }
    return {};
  }

  std::string_view FractionText(const Fraction& f) {
    if (!std::isfinite(f.value)) return {};
    if (char* end = ShortFixed(f.value, f.decimals, buf_)) return {buf_, end};
    const auto result =
        std::to_chars(buf_, buf_ + sizeof buf_, f.value, std::chars_format::fixed, f.decimals);
    return {buf_, result.ptr};
  }

  // The fixed form of a value from 0 to below a million with up to three
  // decimals, as std::to_chars writes it (which rounds the value's exact
  // binary fraction), made with one multiplication where that rounding
  // cannot be in doubt: the scaled value lies clearly off a half, by far more
  // than the multiplication's error. The end of what it wrote at out, or
  // null where it leaves the value to std::to_chars.
  static char* ShortFixed(double value, int decimals, char* out) {
    static constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};
    if (!(value >= 0.0) || std::signbit(value) || value >= 1e6 || decimals < 0 || decimals > 3)
      return nullptr;
    const double scaled = value * kScales[decimals];
    const double whole = std::floor(scaled);
    const double part = scaled - whole;
    if (std::fabs(part - 0.5) < 1e-6) return nullptr;
    auto n = static_cast<std::uint64_t>(whole) + (part > 0.5 ? 1 : 0);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    // At least one digit before the point.
    auto length = static_cast<std::size_t>(end - digits);
    const auto places = static_cast<std::size_t>(decimals);
    char* p = out;
    if (length <= places) {
      *p++ = '0';
      if (places > 0) *p++ = '.';
      p = std::fill_n(p, places - length, '0');
      return std::copy(digits, end, p);
    }
    p = std::copy(digits, end - places, p);
    if (places > 0) *p++ = '.';
    return std::copy(end - places, end, p);
  }

  char buf_[352];  // the longest fixed form of a double, with its decimals
  std::string scratch_;
  std::vector<std::string> printable_;
  std::vector<std::size_t> chars_;
};

// A cell whose text is a plain number (digits, a minus sign, a point): no
// form escapes anything in it. (A chance may read "<0.1".)
bool PlainNumber(const Cell& cell) {
  return std::holds_alternative<std::int64_t>(cell) || std::holds_alternative<Fraction>(cell) ||
         std::holds_alternative<Unsigned>(cell) || std::holds_alternative<Scoreline>(cell);
}

// A string cell, or one that reads as text (a score): what a spreadsheet may
// take for a formula.
bool ReadsAsText(const Cell& cell) {
  return std::holds_alternative<std::string>(cell) || std::holds_alternative<Repeated>(cell) ||
         std::holds_alternative<Scoreline>(cell);
}

void AppendJsonValue(std::string& out, const Report& report, CellTexts& texts, const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    AppendJsonString(out, *text);
  } else if (const auto* repeated = std::get_if<Repeated>(&cell)) {
    AppendJsonString(out, report.texts[repeated->index]);
  } else if (const auto* score = std::get_if<Scoreline>(&cell)) {
    char buf[24];
    AppendJsonString(out, std::string_view(buf, PutScore(buf, *score)));
  } else if (const auto* fraction = std::get_if<Fraction>(&cell)) {
    std::size_t chars = 0;
    const std::string_view text = texts.Text(*fraction, chars);
    out.append(text.empty() ? std::string_view("null") : text);
  } else if (const auto* chance = std::get_if<Chance>(&cell)) {
    if (std::isfinite(chance->exact)) {
      AppendNumber(out, chance->exact);
    } else {
      out += "null";
    }
  } else if (std::holds_alternative<std::monostate>(cell)) {
    out += "null";
  } else {
    std::size_t chars = 0;
    out.append(texts.Text(cell, chars));
  }
}

// The columns of a report that one form prints (the JSON form's, or the
// others'), read in place: the renderers go through the report's own rows.
struct ShownColumns {
  ShownColumns(const Report& report, bool json) : report(report) {
    const Shown left = json ? Shown::NotInJson : Shown::JsonOnly;
    for (std::size_t c = 0; c < report.columns.size(); ++c) {
      if (report.columns[c].shown == left) continue;
      if (report.groupColumn == c) group = columns.size();
      columns.push_back(c);
      const auto found = report.kits.find(c);
      kits.push_back(found == report.kits.end() ? nullptr : &found->second);
    }
  }
  std::size_t Count() const { return columns.size(); }
  const Column& Title(std::size_t k) const { return report.columns[columns[k]]; }
  // The cells of row r, kept or made; valid until the next call.
  const std::vector<Cell>& Row(std::size_t r) const {
    if (!report.makeRow) return report.rows[r];
    made_.clear();
    report.makeRow(r, made_);
    return made_;
  }
  // The cell of a row in shown column k; nothing where the row is short.
  const Cell& At(const std::vector<Cell>& row, std::size_t k) const {
    return columns[k] < row.size() ? row[columns[k]] : nothing_;
  }
  // The kits drawn in front of row r's cell of shown column k, when any.
  const KitColors* Kits(std::size_t r, std::size_t k) const {
    const auto* column = kits[k];
    if (column == nullptr || r >= column->size() || !(*column)[r]) return nullptr;
    return &*(*column)[r];
  }
  const Report& report;
  std::vector<std::size_t> columns;  // the report's column numbers, in order
  std::optional<std::size_t> group;  // the grouping column among them
  // Each shown column's kits, when it has any.
  std::vector<const std::vector<std::optional<KitColors>>*> kits;

 private:
  mutable std::vector<Cell> made_;
  const Cell nothing_;
};

// The cells' texts as RenderText's first pass keeps them for its second:
// one byte before each, its length (with kWide for a text of more bytes
// than characters, whose characters are counted again), or kRepeat or kLong followed
// by four bytes, a repeated text's number or a long text's length.
class MadeCells {
 public:
  static constexpr unsigned char kWide = 0x80;
  static constexpr unsigned char kRepeat = 0x7E;
  static constexpr unsigned char kLong = 0x7F;

  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  void AddRepeated(std::uint32_t index) {
    bytes_ += static_cast<char>(kRepeat);
    AddWord(index);
  }
  void AddText(std::string_view text, bool wide) {
    const unsigned char flag = wide ? kWide : 0;
    if (text.size() < kRepeat) {
      bytes_ += static_cast<char>(flag | text.size());
    } else {
      if (text.size() > UINT32_MAX) throw std::length_error("a cell of more than 4 GB");
      bytes_ += static_cast<char>(flag | kLong);
      AddWord(static_cast<std::uint32_t>(text.size()));
    }
    bytes_.append(text);
  }

  // Reads the cells back in order.
  class Reader {
   public:
    Reader(const MadeCells& made, const CellTexts& texts)
        : at_(made.bytes_.data()), texts_(texts) {}
    std::string_view Next(std::size_t& chars) {
      const auto head = static_cast<unsigned char>(*at_++);
      const unsigned char kind = head & ~kWide;
      if (kind == kRepeat) {
        const std::uint32_t index = Word();
        chars = texts_.RepeatChars(index);
        return texts_.Repeat(index);
      }
      const std::size_t length = kind == kLong ? Word() : kind;
      const std::string_view text(at_, length);
      at_ += length;
      chars = head & kWide ? CharCount(text) : length;
      return text;
    }

   private:
    std::uint32_t Word() {
      std::uint32_t word = 0;
      std::memcpy(&word, at_, sizeof word);
      at_ += sizeof word;
      return word;
    }
    const char* at_;
    const CellTexts& texts_;
  };

 private:
  void AddWord(std::uint32_t word) {
    char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    bytes_.append(bytes, sizeof bytes);
  }
  std::string bytes_;
};

std::string RenderText(const ShownColumns& shown, Output& output) {
  const Report& report = shown.report;
  const std::size_t n = shown.Count();
  const std::size_t rows = report.RowCount();
  CellTexts texts(report.texts);
  // A first pass over the rows makes every cell's text once, keeps it, and
  // finds the widths of the columns in characters and the most bytes beyond
  // one a character that a cell of each holds; a second one writes the
  // lines from there, each straight into the output, whose room for a line
  // is known by then.
  std::vector<std::string> titles(n);
  std::vector<std::size_t> widths(n, 0), beyond(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    AppendPrintable(titles[c], shown.Title(c).title);
    widths[c] = CharCount(titles[c]);
    beyond[c] = titles[c].size() - widths[c];
  }
  MadeCells made;
  made.Reserve(rows * n * 4);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& row = shown.Row(r);
    for (std::size_t c = 0; c < n; ++c) {
      const Cell& cell = shown.At(row, c);
      std::size_t chars = 0;
      const std::string_view text = texts.Text(cell, chars);
      widths[c] = std::max(widths[c], chars);
      beyond[c] = std::max(beyond[c], text.size() - chars);
      if (const auto* repeated = std::get_if<Repeated>(&cell)) {
        made.AddRepeated(repeated->index);
      } else {
        // Only a text of more bytes than characters needs counting again.
        made.AddText(text, chars != text.size());
      }
    }
  }
  std::size_t total = 0, room = 1;
  for (std::size_t c = 0; c < n; ++c) {
    total += widths[c] + (c > 0 ? 2 : 0);
    room += widths[c] + beyond[c] + (c > 0 ? 2 : 0);
  }

  std::vector<char> numeric(n);
  for (std::size_t c = 0; c < n; ++c) numeric[c] = shown.Title(c).numeric;
  std::string& out = output.text;
  if (output.Whole()) out.reserve((rows + 4) * room + report.league.size() + report.title.size());
  // A line of cells, the blanks at its end taken away.
  const auto line = [&](auto&& textOf) {
    const std::size_t at = out.size();
    out.resize(at + room);
    char* const begin = out.data() + at;
    char* p = begin;
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t chars = 0;
      const std::string_view text = textOf(c, chars);
      const std::size_t pad = widths[c] - chars;
      if (c > 0) {
        *p++ = ' ';
        *p++ = ' ';
      }
      if (numeric[c]) p = std::fill_n(p, pad, ' ');
      p = std::copy(text.begin(), text.end(), p);
      if (!numeric[c] && c + 1 != n) p = std::fill_n(p, pad, ' ');
    }
    while (p > begin && p[-1] == ' ') --p;
    *p++ = '\n';
    out.resize(at + static_cast<std::size_t>(p - begin));
  };
  AppendPrintable(out, report.league);
  out += '\n';
  AppendPrintable(out, report.title);
  out += "\n\n";
  line([&](std::size_t c, std::size_t& chars) {
    chars = CharCount(titles[c]);
    return std::string_view(titles[c]);
  });
  out.append(total, '-');
  out += '\n';
  MadeCells::Reader cells(made, texts);
  for (std::size_t r = 0; r < rows; ++r) {
    line([&cells](std::size_t, std::size_t& chars) { return cells.Next(chars); });
    output.RowDone();
  }
  return output.Finish();
}

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A text a spreadsheet would take for a formula (a team name from a file
// written by anyone: "=HYPERLINK(...)") is given a leading apostrophe, which
// spreadsheets read as "this is text". Numbers are cells of their own kind
// and keep their minus sign.
void AppendCsvText(std::string& out, std::string_view text, bool readsAsText) {
  if (readsAsText && !text.empty() &&
      std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    std::string marked = "'";
    marked += text;
    AppendCsvField(out, marked);
    return;
  }
  AppendCsvField(out, text);
}

std::string RenderCsv(const ShownColumns& shown, Output& output) {
  const Report& report = shown.report;
  CellTexts texts(report.texts);
  // The repeated texts as fields, once.
  std::vector<std::string> fields(report.texts.size());
  for (std::size_t i = 0; i < fields.size(); ++i) AppendCsvText(fields[i], texts.Repeat(i), true);
  std::string& out = output.text;
  std::string scratch;
  for (std::size_t c = 0; c < shown.Count(); ++c) {
    if (c > 0) out += ',';
    scratch.clear();
    AppendPrintable(scratch, shown.Title(c).title);
    AppendCsvField(out, scratch);
  }
  out += '\n';
  for (std::size_t r = 0; r < report.RowCount(); ++r) {
    const auto& row = shown.Row(r);
    for (std::size_t c = 0; c < shown.Count(); ++c) {
      if (c > 0) out += ',';
      const Cell& cell = shown.At(row, c);
      if (const auto* repeated = std::get_if<Repeated>(&cell)) {
        out += fields[repeated->index];
        continue;
      }
      std::size_t chars = 0;
      const std::string_view text = texts.Text(cell, chars);
      // A number needs no quotes; a score may, as text, need its apostrophe.
      if (PlainNumber(cell) && !std::holds_alternative<Scoreline>(cell)) {
        out.append(text);
      } else {
        AppendCsvText(out, text, ReadsAsText(cell));
      }
    }
    out += '\n';
    output.RowDone();
  }
  return output.Finish();
}

std::string RenderJson(const ShownColumns& shown, Output& output) {
  const Report& report = shown.report;
  CellTexts texts(report.texts);
  std::string& out = output.text;
  out += "{\n  \"version\": ";
  AppendNumber(out, kJsonVersion);
  out += ",\n  \"league\": ";
  AppendJsonString(out, report.league);
  out += ",\n  \"title\": ";
  AppendJsonString(out, report.title);
  out += ",\n  \"week\": ";
  if (report.week) {
    AppendNumber(out, *report.week);
  } else {
    out += "null";
  }
  out += ",\n";
  for (const auto& [name, value] : report.extra) {
    out += "  ";
    AppendJsonString(out, name);
    out += ": ";
    AppendJsonValue(out, report, texts, value);
    out += ",\n";
  }
  // The repeated texts as JSON strings, once, as the other forms prepare
  // them.
  std::vector<std::string> strings(report.texts.size());
  for (std::size_t i = 0; i < strings.size(); ++i) AppendJsonString(strings[i], report.texts[i]);
  // Each column's key, with what goes before it, once.
  std::vector<std::string> keys(shown.Count());
  for (std::size_t c = 0; c < shown.Count(); ++c) {
    if (c > 0) keys[c] = ", ";
    AppendJsonString(keys[c], shown.Title(c).key);
    keys[c] += ": ";
  }
  out += "  \"rows\": [";
  for (std::size_t r = 0; r < report.RowCount(); ++r) {
    const auto& row = shown.Row(r);
    out += r == 0 ? "\n    {" : ",\n    {";
    for (std::size_t c = 0; c < shown.Count(); ++c) {
      out += keys[c];
      const Cell& cell = shown.At(row, c);
      if (const auto* repeated = std::get_if<Repeated>(&cell)) {
        out += strings[repeated->index];
      } else {
        AppendJsonValue(out, report, texts, cell);
      }
    }
    out += '}';
    output.RowDone();
  }
  out += report.RowCount() == 0 ? "]\n}\n" : "\n  ]\n}\n";
  return output.Finish();
}

// A printable text with what HTML gives a meaning escaped.
void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&#39;";
        break;
      default:
        continue;
    }
    out.append(text.substr(from, i - from));
    out += entity;
    from = i + 1;
  }
  out.append(text.substr(from));
}

void AppendHtml(std::string& out, std::string& scratch, std::string_view text) {
  scratch.clear();
  AppendPrintable(scratch, text);
  AppendHtmlEscaped(out, scratch);
}

// 0xBBGGRR as a CSS colour.
void AppendCssColor(std::string& out, std::uint32_t code) {
  static constexpr char kHex[] = "0123456789abcdef";
  char css[7] = {'#'};
  for (int k = 0; k < 3; ++k) {
    const unsigned byte = (code >> (8 * k)) & 0xFF;
    css[1 + 2 * k] = kHex[byte >> 4];
    css[2 + 2 * k] = kHex[byte & 0xF];
  }
  out.append(css, sizeof css);
}

constexpr const char* kStyle =
    R"(body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 2em; }
h1 { color: #f00000; font-size: 1.4em; margin: 0; }
h2 { font-size: 1.1em; font-weight: normal; margin: 0.3em 0 1em; }
table { border-collapse: collapse; }
th { color: #0000a0; text-align: left; border-bottom: 2px solid #0000a0; }
th, td { padding: 0.2em 0.6em; }
td { border-bottom: 1px solid #ccc; }
.n { text-align: right; }
.group th { color: #f00000; border-bottom: 1px solid #f00000; padding-top: 0.8em; }
.kit { display: inline-block; width: 0.8em; height: 0.8em; border: 1px solid #000;
       margin-right: 0.15em; vertical-align: middle; }
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  tr, tbody { break-inside: avoid; }
}
)";

// The kit colours a report draws, each given a class of the page's style
// (".c0", ".c1", ...) in the order they first appear, so that a row names its
// kits by class instead of spelling their colours out: the fixture of the
// largest league draws 38,416 of them.
std::vector<std::uint32_t> KitColorClasses(const Report& report) {
  std::vector<std::uint32_t> codes;
  const auto add = [&codes](std::uint32_t code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  };
  for (const auto& [column, kits] : report.kits) {
    for (const auto& kit : kits) {
      if (!kit) continue;
      add(kit->first);
      add(kit->second);
    }
  }
  return codes;
}

std::string RenderHtml(const ShownColumns& shown, Output& output) {
  const Report& report = shown.report;
  const std::vector<std::uint32_t> kitColors = KitColorClasses(report);
  CellTexts texts(report.texts);
  // The repeated texts as HTML, once.
  std::vector<std::string> html(report.texts.size());
  for (std::size_t i = 0; i < html.size(); ++i) AppendHtmlEscaped(html[i], texts.Repeat(i));
  std::string& out = output.text;
  std::string scratch;
  out += "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtml(out, scratch, report.league);
  out += " - ";
  AppendHtml(out, scratch, report.title);
  out += "</title>\n<style>\n";
  out += kStyle;
  for (std::size_t i = 0; i < kitColors.size(); ++i) {
    out += ".c";
    AppendNumber(out, static_cast<std::int64_t>(i));
    out += " { background: ";
    AppendCssColor(out, kitColors[i]);
    out += "; }\n";
  }
  out += "</style>\n</head>\n<body>\n<h1>";
  AppendHtml(out, scratch, report.league);
  out += "</h1>\n<h2>";
  AppendHtml(out, scratch, report.title);
  out += "</h2>\n<table>\n<thead><tr>";
  for (std::size_t c = 0; c < shown.Count(); ++c) {
    if (shown.group == c) continue;
    out += shown.Title(c).numeric ? "<th class=\"n\">" : "<th>";
    AppendHtml(out, scratch, shown.Title(c).title);
    out += "</th>";
  }
  out += "</tr></thead>\n";
  if (!shown.group) out += "<tbody>\n";
  std::optional<std::string> group;  // the value of the run of rows being printed
  std::unordered_map<std::uint64_t, std::string> kitHtml;
  std::vector<std::string> cellOpens;  // each column's opening tag of a cell
  for (std::size_t c = 0; c < shown.Count(); ++c)
    cellOpens.push_back(shown.Title(c).numeric ? "<td class=\"n\">" : "<td>");
  for (std::size_t r = 0; r < report.RowCount(); ++r) {
    const auto& row = shown.Row(r);
    if (shown.group) {
      std::size_t chars = 0;
      const std::string_view text = texts.Text(shown.At(row, *shown.group), chars);
      if (text != group) {
        if (group) out += "</tbody>\n";
        group = std::string(text);
        out += "<tbody>\n<tr class=\"group\"><th colspan=\"";
        AppendNumber(out, static_cast<std::int64_t>(shown.Count()) - 1);
        out += "\">";
        AppendHtml(out, scratch, *group + ". " + shown.Title(*shown.group).title);
        out += "</th></tr>\n";
      }
    }
    out += "<tr>";
    for (std::size_t c = 0; c < shown.Count(); ++c) {
      if (shown.group == c) continue;
      out += cellOpens[c];
      if (const KitColors* kits = shown.Kits(r, c)) {
        // A league has few kits: each one's HTML is made once.
        const std::uint64_t key = (std::uint64_t{kits->first} << 32) | kits->second;
        auto [found, added] = kitHtml.try_emplace(key);
        if (added) {
          for (const std::uint32_t code : {kits->first, kits->second}) {
            const auto index = std::find(kitColors.begin(), kitColors.end(), code);
            found->second += "<span class=\"kit c";
            AppendNumber(found->second, index - kitColors.begin());
            found->second += "\"></span>";
          }
        }
        out += found->second;
      }
      const Cell& cell = shown.At(row, c);
      std::size_t chars = 0;
      if (const auto* repeated = std::get_if<Repeated>(&cell)) {
        out += html[repeated->index];
      } else if (PlainNumber(cell)) {
        out += texts.Text(cell, chars);
      } else {
        AppendHtmlEscaped(out, texts.Text(cell, chars));
      }
      out += "</td>";
    }
    out += "</tr>\n";
    output.RowDone();
  }
  if (!shown.group || group) out += "</tbody>\n";
  out += "</table>\n</body>\n</html>\n";
  return output.Finish();
}

}  // namespace

std::string TextOf(const Report& report, const Cell& cell) {
  if (const auto* repeated = std::get_if<Repeated>(&cell))
    return Printable(report.texts[repeated->index]);
  CellTexts texts({});
  std::size_t chars = 0;
  return std::string(texts.Text(cell, chars));
}

std::string JsonString(const std::string& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(out, text);
  return out;
}

namespace {

// Characters that change how a terminal lays out what follows them: the line
// and paragraph separators, and the marks, embeddings, overrides and
// isolates of bidirectional text (U+202E turns the rest of a line around).
bool MovesTheLine(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string Escaped(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = Utf8CharAt(text, i);
    if (c.code == '\\') {
      out += "\\\\";  // so that every \xHH reads back as the byte it stands for
    } else if (c.wellFormed && !IsControl(c.code) && !MovesTheLine(c.code)) {
      out.append(text, i, c.length);
    } else {
      for (std::size_t k = 0; k < c.length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
      }
    }
    i += c.length;
  }
  return out;
}

namespace {

std::string RenderTo(const Report& report, Format format, const Writer* write) {
  const ShownColumns shown(report, format == Format::Json);
  Output output(write);
  switch (format) {
    case Format::Csv:
      return RenderCsv(shown, output);
    case Format::Json:
      return RenderJson(shown, output);
    case Format::Html:
      return RenderHtml(shown, output);
    case Format::Text:
      break;
  }
  return RenderText(shown, output);
}

}  // namespace

std::string Render(const Report& report, Format format) {
  return RenderTo(report, format, nullptr);
}

void Render(const Report& report, Format format, const Writer& write) {
  RenderTo(report, format, &write);
}

}  // namespace bz::lig
