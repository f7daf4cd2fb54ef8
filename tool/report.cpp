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

std::string FractionText(const Fraction& f) {
  if (!std::isfinite(f.value)) return "";
  char buf[64];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, f.value, std::chars_format::fixed, f.decimals);
  return std::string(buf, result.ptr);
}

// A cell as text, the same in every form but JSON.
std::string CellText(const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return Printable(*text);
  if (const auto* number = std::get_if<std::int64_t>(&cell)) return Plain(*number);
  if (const auto* fraction = std::get_if<Fraction>(&cell)) return FractionText(*fraction);
  if (const auto* number = std::get_if<Unsigned>(&cell)) return std::to_string(number->value);
  if (const auto* chance = std::get_if<Chance>(&cell)) {
    if (chance->shown <= 0.0 && chance->exact > 0.0) return "<0.1";
    if (chance->shown >= 100.0 && chance->exact < 100.0) return ">99.9";
    return FractionText({chance->shown, 1});
  }
  return "";
}

std::string RenderText(const Report& report) {
  const std::size_t n = report.columns.size();
  std::vector<std::vector<std::string>> cells;
  std::vector<std::size_t> widths(n, 0);
  for (std::size_t c = 0; c < n; ++c) widths[c] = CharCount(Printable(report.columns[c].title));
  for (const auto& row : report.rows) {
    auto& texts = cells.emplace_back();
    for (std::size_t c = 0; c < n; ++c) {
      texts.push_back(c < row.size() ? CellText(row[c]) : "");
      widths[c] = std::max(widths[c], CharCount(texts.back()));
    }
  }
  auto line = [&](const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t c = 0; c < n; ++c) {
      const std::size_t pad = widths[c] - CharCount(texts[c]);
      const bool last = c + 1 == n;
      if (c > 0) out += "  ";
      if (report.columns[c].numeric) {
        out += std::string(pad, ' ') + texts[c];
      } else {
        out += texts[c];
        if (!last) out += std::string(pad, ' ');
      }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\n";
  };
  std::string out = Printable(report.league) + "\n" + Printable(report.title) + "\n\n";
  std::vector<std::string> titles;
  std::size_t total = 0;
  for (std::size_t c = 0; c < n; ++c) {
    titles.push_back(Printable(report.columns[c].title));
    total += widths[c] + (c > 0 ? 2 : 0);
  }
  out += line(titles);
  out += std::string(total, '-') + "\n";
  for (const auto& texts : cells) out += line(texts);
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A text a spreadsheet would take for a formula (a team name from a file
// written by anyone: "=HYPERLINK(...)") is given a leading apostrophe, which
// spreadsheets read as "this is text". Numbers are cells of their own kind
// and keep their minus sign.
std::string CsvText(const Cell& cell) {
  std::string text = CellText(cell);
  if (std::holds_alternative<std::string>(cell) && !text.empty() &&
      std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    text.insert(text.begin(), '\'');
  return text;
}

std::string RenderCsv(const Report& report) {
  std::string out;
  auto line = [&](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += ',';
      out += CsvField(fields[i]);
    }
    out += "\n";
  };
  std::vector<std::string> titles;
  for (const Column& column : report.columns) titles.push_back(Printable(column.title));
  line(titles);
  for (const auto& row : report.rows) {
    std::vector<std::string> fields;
    for (const Cell& cell : row) fields.push_back(CsvText(cell));
    line(fields);
  }
  return out;
}

std::string JsonValue(const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return JsonString(*text);
  if (const auto* number = std::get_if<std::int64_t>(&cell)) return Plain(*number);
  if (const auto* fraction = std::get_if<Fraction>(&cell)) {
    const std::string text = FractionText(*fraction);
    return text.empty() ? "null" : text;
  }
  if (const auto* number = std::get_if<Unsigned>(&cell)) return std::to_string(number->value);
  if (const auto* chance = std::get_if<Chance>(&cell)) {
    if (!std::isfinite(chance->exact)) return "null";
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, chance->exact);
    return std::string(buf, result.ptr);
  }
  return "null";
}

std::string RenderJson(const Report& report) {
  std::string out = "{\n  \"version\": " + Plain(kJsonVersion) +
                    ",\n  \"league\": " + JsonString(report.league) +
                    ",\n  \"title\": " + JsonString(report.title) +
                    ",\n  \"week\": " + (report.week ? Plain(*report.week) : "null") + ",\n";
  for (const auto& [name, value] : report.extra) {
    out += "  " + JsonString(name) + ": " + JsonValue(value) + ",\n";
  }
  out += "  \"rows\": [";
  for (std::size_t r = 0; r < report.rows.size(); ++r) {
    out += r == 0 ? "\n    {" : ",\n    {";
    const auto& row = report.rows[r];
    for (std::size_t c = 0; c < report.columns.size(); ++c) {
      if (c > 0) out += ", ";
      out += JsonString(report.columns[c].key) + ": " + JsonValue(c < row.size() ? row[c] : Cell{});
    }
    out += "}";
  }
  out += report.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

std::string Html(const std::string& text) {
  std::string out;
  for (const char c : Printable(text)) {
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
  return out;
}

// 0xBBGGRR as a CSS colour.
std::string CssColor(std::uint32_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", code & 0xFF, (code >> 8) & 0xFF,
                (code >> 16) & 0xFF);
  return buf;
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

std::string RenderHtml(const Report& report) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>" + Html(report.league) + " - " + Html(report.title) + "</title>\n";
  out += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  out += "<h1>" + Html(report.league) + "</h1>\n<h2>" + Html(report.title) + "</h2>\n";
  out += "<table>\n<thead><tr>";
  for (std::size_t c = 0; c < report.columns.size(); ++c) {
    if (report.groupColumn == c) continue;
    out += report.columns[c].numeric ? "<th class=\"n\">" : "<th>";
    out += Html(report.columns[c].title) + "</th>";
  }
  out += "</tr></thead>\n";
  if (!report.groupColumn) out += "<tbody>\n";
  std::optional<std::string> group;  // the value of the run of rows being printed
  for (std::size_t r = 0; r < report.rows.size(); ++r) {
    const auto& row = report.rows[r];
    const auto text = [&](std::size_t c) { return c < row.size() ? CellText(row[c]) : ""; };
    if (report.groupColumn && text(*report.groupColumn) != group) {
      if (group) out += "</tbody>\n";
      group = text(*report.groupColumn);
      out += "<tbody>\n<tr class=\"group\"><th colspan=\"" +
             Plain(static_cast<std::int64_t>(report.columns.size()) - 1) + "\">" +
             Html(*group + ". " + report.columns[*report.groupColumn].title) + "</th></tr>\n";
    }
    out += "<tr>";
    for (std::size_t c = 0; c < report.columns.size(); ++c) {
      if (report.groupColumn == c) continue;
      out += report.columns[c].numeric ? "<td class=\"n\">" : "<td>";
      if (const auto kits = report.kits.find(c);
          kits != report.kits.end() && r < kits->second.size() && kits->second[r]) {
        for (const std::uint32_t code : {kits->second[r]->first, kits->second[r]->second}) {
          out += "<span class=\"kit\" style=\"background:" + CssColor(code) + "\"></span>";
        }
      }
      out += Html(text(c)) + "</td>";
    }
    out += "</tr>\n";
  }
  if (!report.groupColumn || group) out += "</tbody>\n";
  out += "</table>\n</body>\n</html>\n";
  return out;
}

// The report with the columns one form prints: the JSON form's, or the
// others'.
Report ShownIn(const Report& report, bool json) {
  const Shown left = json ? Shown::NotInJson : Shown::JsonOnly;
  Report out = report;
  out.columns.clear();
  out.rows.assign(report.rows.size(), {});
  out.kits.clear();
  out.groupColumn.reset();
  for (std::size_t c = 0; c < report.columns.size(); ++c) {
    if (report.columns[c].shown == left) continue;
    const std::size_t to = out.columns.size();
    out.columns.push_back(report.columns[c]);
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
      out.rows[r].push_back(c < report.rows[r].size() ? report.rows[r][c] : Cell{});
    }
    if (const auto kits = report.kits.find(c); kits != report.kits.end())
      out.kits[to] = kits->second;
    if (report.groupColumn == c) out.groupColumn = to;
  }
  return out;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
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
  return out + "\"";
}

std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = Utf8CharAt(text, i);
    if (!c.wellFormed || IsControl(c.code)) {
      out += '?';
    } else {
      out.append(text, i, c.length);
    }
    i += c.length;
  }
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
  const Report shown = ShownIn(report, format == Format::Json);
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
