#include "tool/report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <variant>

#include "core/number_text.h"
#include "platform/text/text.h"

namespace bz::lig {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The appending forms of Printable and JsonString, which the renderers use
// to build their output in one string.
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

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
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

void AppendFraction(std::string& out, const Fraction& f) {
  if (!std::isfinite(f.value)) return;
  char buf[64];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, f.value, std::chars_format::fixed, f.decimals);
  out.append(buf, result.ptr);
}

// A cell as text, the same in every form but JSON.
void AppendCellText(std::string& out, const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    AppendPrintable(out, *text);
  } else if (const auto* number = std::get_if<std::int64_t>(&cell)) {
    AppendNumber(out, *number);
  } else if (const auto* fraction = std::get_if<Fraction>(&cell)) {
    AppendFraction(out, *fraction);
  } else if (const auto* number = std::get_if<Unsigned>(&cell)) {
    AppendNumber(out, number->value);
  } else if (const auto* chance = std::get_if<Chance>(&cell)) {
    if (chance->shown <= 0.0 && chance->exact > 0.0) {
      out += "<0.1";
    } else if (chance->shown >= 100.0 && chance->exact < 100.0) {
      out += ">99.9";
    } else {
      AppendFraction(out, {chance->shown, 1});
    }
  }
}

void AppendJsonValue(std::string& out, const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    AppendJsonString(out, *text);
  } else if (const auto* fraction = std::get_if<Fraction>(&cell)) {
    const std::size_t before = out.size();
    AppendFraction(out, *fraction);
    if (out.size() == before) out += "null";
  } else if (const auto* chance = std::get_if<Chance>(&cell)) {
    if (std::isfinite(chance->exact)) {
      AppendNumber(out, chance->exact);
    } else {
      out += "null";
    }
  } else if (std::holds_alternative<std::monostate>(cell)) {
    out += "null";
  } else {
    AppendCellText(out, cell);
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
    static const Cell kNothing;
    return columns[k] < row.size() ? row[columns[k]] : kNothing;
  }
  // The kits drawn in front of row r's cell of shown column k, when any.
  const KitColors* Kits(std::size_t r, std::size_t k) const {
    const auto kits = report.kits.find(columns[k]);
    if (kits == report.kits.end() || r >= kits->second.size() || !kits->second[r]) return nullptr;
    return &*kits->second[r];
  }
  const Report& report;
  std::vector<std::size_t> columns;  // the report's column numbers, in order
  std::optional<std::size_t> group;  // the grouping column among them

 private:
  mutable std::vector<Cell> made_;
};

std::string RenderText(const ShownColumns& shown) {
  const Report& report = shown.report;
  const std::size_t n = shown.Count();
  // Every cell's text is made once, into one string, each ended by a line
  // feed (which no printable text holds), with its length and width in
  // characters when they are short (as nearly every cell's is); the lines are
  // then laid out from there.
  constexpr std::size_t kLong = 255;  // a length or width to find again
  struct Size {
    std::uint8_t bytes, chars;
  };
  std::string texts;
  texts.reserve((report.RowCount() + 1) * n * 8);
  std::vector<Size> sizes;
  sizes.reserve((report.RowCount() + 1) * n);
  std::vector<std::size_t> widths(n, 0);
  const auto measure = [&](std::size_t c, std::size_t begin) {
    const std::size_t bytes = texts.size() - begin;
    const std::size_t chars = CharCount(std::string_view(texts).substr(begin));
    widths[c] = std::max(widths[c], chars);
    sizes.push_back({static_cast<std::uint8_t>(std::min(bytes, kLong)),
                     static_cast<std::uint8_t>(std::min(chars, kLong))});
    texts += '\n';
  };
  for (std::size_t c = 0; c < n; ++c) {
    const std::size_t begin = texts.size();
    AppendPrintable(texts, shown.Title(c).title);
    measure(c, begin);
  }
  for (std::size_t r = 0; r < report.RowCount(); ++r) {
    const auto& row = shown.Row(r);
    for (std::size_t c = 0; c < n; ++c) {
      const std::size_t begin = texts.size();
      AppendCellText(texts, shown.At(row, c));
      measure(c, begin);
    }
  }

  std::size_t total = 0;
  for (std::size_t c = 0; c < n; ++c) total += widths[c] + (c > 0 ? 2 : 0);
  std::string out;
  out.reserve(report.league.size() + report.title.size() + 4 +
              (total + 1) * (report.RowCount() + 2));
  std::size_t next = 0;  // where the next cell's text starts
  const Size* size = sizes.data();
  const auto line = [&] {
    const std::size_t start = out.size();
    for (std::size_t c = 0; c < n; ++c, ++size) {
      const std::size_t bytes =
          size->bytes < kLong ? size->bytes : texts.find('\n', next + kLong) - next;
      const std::string_view text = std::string_view(texts).substr(next, bytes);
      next += bytes + 1;
      const std::size_t pad = widths[c] - (size->chars < kLong ? size->chars : CharCount(text));
      const bool numeric = shown.Title(c).numeric;
      if (c > 0) out.append(2, ' ');
      if (numeric) out.append(pad, ' ');
      out.append(text);
      if (!numeric && c + 1 != n) out.append(pad, ' ');
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
  };
  AppendPrintable(out, report.league);
  out += '\n';
  AppendPrintable(out, report.title);
  out += "\n\n";
  line();
  out.append(total, '-');
  out += '\n';
  for (std::size_t r = 0; r < report.RowCount(); ++r) line();
  return out;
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
void AppendCsvText(std::string& out, std::string& scratch, const Cell& cell) {
  scratch.clear();
  AppendCellText(scratch, cell);
  if (std::holds_alternative<std::string>(cell) && !scratch.empty() &&
      std::string_view("=+-@\t\r").find(scratch.front()) != std::string_view::npos)
    scratch.insert(scratch.begin(), '\'');
  AppendCsvField(out, scratch);
}

std::string RenderCsv(const ShownColumns& shown) {
  const Report& report = shown.report;
  std::string out, scratch;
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
      AppendCsvText(out, scratch, shown.At(row, c));
    }
    out += '\n';
  }
  return out;
}

std::string RenderJson(const ShownColumns& shown) {
  const Report& report = shown.report;
  std::string out = "{\n  \"version\": ";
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
    AppendJsonValue(out, value);
    out += ",\n";
  }
  out += "  \"rows\": [";
  for (std::size_t r = 0; r < report.RowCount(); ++r) {
    const auto& row = shown.Row(r);
    out += r == 0 ? "\n    {" : ",\n    {";
    for (std::size_t c = 0; c < shown.Count(); ++c) {
      if (c > 0) out += ", ";
      AppendJsonString(out, shown.Title(c).key);
      out += ": ";
      AppendJsonValue(out, shown.At(row, c));
    }
    out += '}';
  }
  out += report.RowCount() == 0 ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

void AppendHtml(std::string& out, std::string& scratch, std::string_view text) {
  scratch.clear();
  AppendPrintable(scratch, text);
  for (const char c : scratch) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// 0xBBGGRR as a CSS colour.
void AppendCssColor(std::string& out, std::uint32_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", code & 0xFF, (code >> 8) & 0xFF,
                (code >> 16) & 0xFF);
  out += buf;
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

std::string RenderHtml(const ShownColumns& shown) {
  const Report& report = shown.report;
  std::string out, scratch;
  out.reserve(2048 + report.RowCount() * 64 * std::max<std::size_t>(shown.Count(), 1));
  out += "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtml(out, scratch, report.league);
  out += " - ";
  AppendHtml(out, scratch, report.title);
  out += "</title>\n<style>\n";
  out += kStyle;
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
  std::string text;
  for (std::size_t r = 0; r < report.RowCount(); ++r) {
    const auto& row = shown.Row(r);
    if (shown.group) {
      text.clear();
      AppendCellText(text, shown.At(row, *shown.group));
      if (text != group) {
        if (group) out += "</tbody>\n";
        group = text;
        out += "<tbody>\n<tr class=\"group\"><th colspan=\"";
        AppendNumber(out, static_cast<std::int64_t>(shown.Count()) - 1);
        out += "\">";
        AppendHtml(out, scratch, text + ". " + shown.Title(*shown.group).title);
        out += "</th></tr>\n";
      }
    }
    out += "<tr>";
    for (std::size_t c = 0; c < shown.Count(); ++c) {
      if (shown.group == c) continue;
      out += shown.Title(c).numeric ? "<td class=\"n\">" : "<td>";
      if (const KitColors* kits = shown.Kits(r, c)) {
        for (const std::uint32_t code : {kits->first, kits->second}) {
          out += "<span class=\"kit\" style=\"background:";
          AppendCssColor(out, code);
          out += "\"></span>";
        }
      }
      text.clear();
      AppendCellText(text, shown.At(row, c));
      AppendHtml(out, scratch, text);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  if (!shown.group || group) out += "</tbody>\n";
  out += "</table>\n</body>\n</html>\n";
  return out;
}

}  // namespace

std::string TextOf(const Cell& cell) {
  std::string text;
  AppendCellText(text, cell);
  return text;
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

std::string Render(const Report& report, Format format) {
  const ShownColumns shown(report, format == Format::Json);
  switch (format) {
    case Format::Csv:
      return RenderCsv(shown);
    case Format::Json:
      return RenderJson(shown);
    case Format::Html:
      return RenderHtml(shown);
    case Format::Text:
      break;
  }
  return RenderText(shown);
}

}  // namespace bz::lig
