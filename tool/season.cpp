#include "tool/season.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>

#include "core/number_text.h"
#include "platform/text/text.h"
#include "tool/league_data.h"
#include "tool/system_errors.h"
#include "tool/team_names.h"

namespace bz::lig {

namespace {

constexpr std::size_t kMaxSeasonBytes = 64u << 20;
// Goals a match record can hold.
constexpr int kMaxGoals = 32767;

// Every complaint about a season file: the file, the line, the reason.
[[noreturn]] void Malformed(const std::string& fileName, int line, const std::string& reason) {
  throw ToolError(Quoted(fileName) + " dosyası bozuk: " + Plain(line) + ". satır: " + reason);
}

// The line of the first byte that is no UTF-8, or 0 when the text is UTF-8
// throughout.
int FirstLineThatIsNoUtf8(std::string_view text) {
  const std::size_t at = FirstNonUtf8(text);
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// ---- JSON ----------------------------------------------------------------------

enum class JsonKind { Null, Boolean, Number, String, Array, Object };

// A reader of RFC 8259 JSON that hands each object's members and each
// array's elements to the caller as it meets them, so that a season is read
// in one pass without a tree of its values. Every complaint names the line
// of the value it concerns.
class JsonReader {
 public:
  JsonReader(std::string_view text, const std::string& fileName)
      : text_(text), fileName_(fileName) {}

  int Line() const { return line_; }
  [[noreturn]] void Fail(const std::string& reason) const { FailAt(line_, reason); }
  [[noreturn]] void FailAt(int line, const std::string& reason) const {
    Malformed(fileName_, line, reason);
  }

  // The kind of the next value; the reading position moves onto it.
  JsonKind Peek() {
    SkipSpace();
    if (at_ >= text_.size()) Fail("dosya bitti, bir değer bekleniyordu");
    switch (text_[at_]) {
      case '{':
        return JsonKind::Object;
      case '[':
        return JsonKind::Array;
      case '"':
        return JsonKind::String;
      case 't':
      case 'f':
        return JsonKind::Boolean;
      case 'n':
        return JsonKind::Null;
      default:
        if (text_[at_] == '-' || (text_[at_] >= '0' && text_[at_] <= '9')) return JsonKind::Number;
        Fail("bir değer bekleniyordu, " + Shown() + " bulundu");
    }
  }

  // Reads an object, calling member(name) for each member with the reading
  // position on its value, which member reads.
  template <typename Member>
  void Object(int depth, Member member) {
    Open(depth);
    if (Close('}')) return;
    for (;;) {
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') {
        Fail("bir ad (tırnak içinde) bekleniyordu, " + Shown() + " bulundu");
      }
      const std::string name = String();
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != ':') {
        Fail("\":\" bekleniyordu, " + Shown() + " bulundu");
      }
      ++at_;
      Peek();
      member(name);
      if (!Next('}')) return;
    }
  }

  // Reads an array, calling item() for each element, which item reads.
  template <typename Item>
  void Array(int depth, Item item) {
    Open(depth);
    if (Close(']')) return;
    for (;;) {
      Peek();
      item();
      if (!Next(']')) return;
    }
  }

  std::string String() {
    ++at_;  // the opening quote
    std::string out;
    for (;;) {
      std::size_t end = at_;
      while (end < text_.size() && text_[end] != '"' && text_[end] != '\\') {
        if (static_cast<unsigned char>(text_[end]) < 0x20) {
          at_ = end;
          Fail("metnin içinde denetim karakteri");
        }
        ++end;
      }
      out.append(text_, at_, end - at_);
      at_ = end;
      if (at_ >= text_.size()) Fail("kapanmamış metin");
      if (text_[at_++] == '"') return out;
      Escape(out);
    }
  }

  std::string Number() {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (text_[at_] == '-') ++at_;
    const std::size_t first = at_;
    if (!digits() || (text_[first] == '0' && at_ - first > 1)) Fail("bozuk sayı");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) Fail("bozuk sayı");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) Fail("bozuk sayı");
    }
    return std::string(text_.substr(start, at_ - start));
  }

  // Reads any value and lets it go.
  void Skip(int depth) {
    switch (Peek()) {
      case JsonKind::Object:
        Object(depth, [&](const std::string&) { Skip(depth + 1); });
        break;
      case JsonKind::Array:
        Array(depth, [&] { Skip(depth + 1); });
        break;
      case JsonKind::String:
        String();
        break;
      case JsonKind::Number:
        Number();
        break;
      default:
        if (!Literal("true") && !Literal("false") && !Literal("null")) {
          Fail("bir değer bekleniyordu, " + Shown() + " bulundu");
        }
    }
  }

  // Nothing but blanks after the document.
  void End() {
    SkipSpace();
    if (at_ < text_.size()) Fail("belgenin sonundan sonra fazladan " + Shown() + " var");
  }

 private:
  // Nesting deeper than a season file needs is refused before the stack is.
  static constexpr int kMaxDepth = 100;

  // The character at the reading position, for a message.
  std::string Shown() const {
    if (at_ >= text_.size()) return "dosya sonu";
    if (static_cast<unsigned char>(text_[at_]) < 0x20) return "denetim karakteri";
    return Quoted(text_.substr(at_, Utf8CharAt(text_, at_).length));
  }

  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++at_;
    }
  }

  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // Steps into an object or an array.
  void Open(int depth) {
    if (depth >= kMaxDepth) Fail("iç içe çok fazla dizi ya da nesne var");
    ++at_;
  }

  // An empty object or array ends at once.
  bool Close(char close) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == close) {
      ++at_;
      return true;
    }
    return false;
  }

  // After a member or an element: true when a "," says another follows.
  bool Next(char close) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      return true;
    }
    if (at_ < text_.size() && text_[at_] == close) {
      ++at_;
      return false;
    }
    Fail(std::string("\",\" ya da \"") + close + "\" bekleniyordu, " + Shown() + " bulundu");
  }

  unsigned Hex4() {
    if (at_ + 4 > text_.size()) Fail("bozuk \\u kaçışı");
    unsigned value = 0;
    const auto result = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
    if (result.ptr != text_.data() + at_ + 4) Fail("bozuk \\u kaçışı");
    at_ += 4;
    return value;
  }

  // The escape after a backslash.
  void Escape(std::string& out) {
    if (at_ >= text_.size()) Fail("kapanmamış metin");
    const char e = text_[at_++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        char32_t code = Hex4();
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (!Literal("\\u")) Fail("yarım kalmış UTF-16 çifti");
          const unsigned low = Hex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("yarım kalmış UTF-16 çifti");
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          Fail("yarım kalmış UTF-16 çifti");
        }
        out += Utf8Of(code);
        break;
      }
      default:
        Fail("bozuk kaçış dizisi \"\\" + std::string(1, e) + "\"");
    }
  }

  std::string_view text_;
  const std::string& fileName_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// A goal count written as a JSON number: a whole number from 0 on.
std::optional<int> GoalsOf(const std::string& number) {
  int goals = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), goals);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size() || goals < 0 ||
      goals > kMaxGoals) {
    return std::nullopt;
  }
  return goals;
}

// The "ft" of a score: two goal counts, or null for none.
void ReadFullTime(JsonReader& reader, int depth, SeasonMatch& match) {
  match.Played = false;
  if (reader.Peek() == JsonKind::Null) {
    reader.Skip(depth);
    return;
  }
  const int line = reader.Line();
  std::vector<std::optional<int>> goals;
  if (reader.Peek() == JsonKind::Array) {
    reader.Array(depth, [&] {
      if (reader.Peek() == JsonKind::Number) {
        goals.push_back(GoalsOf(reader.Number()));
      } else {
        goals.push_back(std::nullopt);
        reader.Skip(depth + 1);
      }
    });
  }
  if (goals.size() != 2 || !goals[0] || !goals[1]) {
    reader.FailAt(line, "\"ft\" iki gol sayısı (0 ile " + Plain(kMaxGoals) + " arası) tutmuyor");
  }
  match.Played = true;
  match.HomeGoals = *goals[0];
  match.AwayGoals = *goals[1];
}

SeasonMatch ReadMatch(JsonReader& reader, int depth) {
  SeasonMatch match;
  match.Line = reader.Line();
  if (reader.Peek() != JsonKind::Object) reader.Fail("maç bir nesne değil");
  std::optional<std::string> round, home, away;
  const auto text = [&](const char* key, bool number) {
    const JsonKind kind = reader.Peek();
    if (number && kind == JsonKind::Number) return reader.Number();
    if (kind != JsonKind::String) reader.Fail(std::string("\"") + key + "\" bir metin değil");
    return Trim(reader.String());
  };
  reader.Object(depth, [&](const std::string& key) {
    if (key == "round") {
      round = text("round", true);
    } else if (key == "team1") {
      home = text("team1", false);
    } else if (key == "team2") {
      away = text("team2", false);
    } else if (key == "score") {
      // A score missing, empty or without "ft" (the full-time result) is a
      // match not played yet.
      match.Played = false;
      const JsonKind kind = reader.Peek();
      if (kind == JsonKind::Null) {
        reader.Skip(depth + 1);
      } else if (kind != JsonKind::Object) {
        reader.Fail("\"score\" bir nesne değil");
      } else {
        reader.Object(depth + 1, [&](const std::string& part) {
          if (part == "ft") {
            ReadFullTime(reader, depth + 2, match);
          } else {
            reader.Skip(depth + 2);
          }
        });
      }
    } else {
      reader.Skip(depth + 1);
    }
  });
  for (const auto& [value, key] :
       {std::pair{&round, "round"}, {&home, "team1"}, {&away, "team2"}}) {
    if (!*value) reader.FailAt(match.Line, std::string("maçın \"") + key + "\" alanı yok");
  }
  match.Round = *round;
  match.Home = *home;
  match.Away = *away;
  if (match.Home.empty() || match.Away.empty()) reader.FailAt(match.Line, "takım adı boş");
  match.Week = WeekOfRound(match.Round);
  return match;
}

Season ParseJson(std::string_view text, const std::string& fileName) {
  JsonReader reader(text, fileName);
  Season season;
  if (reader.Peek() != JsonKind::Object) reader.Fail("bir nesne değil");
  const int line = reader.Line();
  bool matches = false;
  reader.Object(0, [&](const std::string& key) {
    if (key == "name") {
      if (reader.Peek() != JsonKind::String) reader.Fail("\"name\" bir metin değil");
      season.Name = Trim(reader.String());
    } else if (key == "matches") {
      if (reader.Peek() != JsonKind::Array) reader.Fail("\"matches\" bir dizi değil");
      matches = true;
      season.Matches.clear();
      reader.Array(1, [&] { season.Matches.push_back(ReadMatch(reader, 2)); });
    } else {
      reader.Skip(1);
    }
  });
  reader.End();
  if (!matches) reader.FailAt(line, "\"matches\" dizisi yok");
  return season;
}

// ---- CSV -----------------------------------------------------------------------

// One record of a CSV file: its fields and the line it starts on.
struct CsvRecord {
  std::vector<std::string> fields;
  int line = 0;
};

// Splits CSV text (RFC 4180: fields in double quotes may hold the separator,
// line breaks and doubled quotes) into records; blank lines are skipped.
std::vector<CsvRecord> CsvRecords(std::string_view text, char separator,
                                  const std::string& fileName) {
  std::vector<CsvRecord> records;
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    CsvRecord record;
    record.line = line;
    std::string field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    for (;;) {
      if (at >= text.size()) {
        if (quoted) Malformed(fileName, record.line, "kapanmamış tırnak");
        break;
      }
      const char c = text[at++];
      if (quoted) {
        if (c == '"') {
          if (at < text.size() && text[at] == '"') {
            field += '"';
            ++at;
          } else {
            quoted = false;
          }
        } else {
          if (c == '\n') ++line;
          field += c;
        }
        continue;
      }
      if (c == '"' && !wasQuoted && Trim(field).empty()) {
        field.clear();
        quoted = wasQuoted = true;
      } else if (c == separator) {
        record.fields.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
      } else if (c == '\n') {
        ++line;
        break;
      } else if (c == '\r' && (at >= text.size() || text[at] == '\n')) {
        // CRLF: the line feed ends the record.
      } else if (wasQuoted && c != ' ') {
        Malformed(fileName, line, "kapanan tırnaktan sonra " + std::string(1, c));
      } else if (!wasQuoted) {
        field += c;
      }
    }
    record.fields.push_back(std::move(field));
    const bool blank = record.fields.size() == 1 && !wasQuoted &&
                       record.fields[0].find_first_not_of(" \t") == std::string::npos;
    if (!blank) records.push_back(std::move(record));
  }
  return records;
}

// The separator of a header line: ';' when it holds more of them than commas.
char SeparatorOf(std::string_view text) {
  const std::string_view header = text.substr(0, text.find('\n'));
  const auto commas = std::count(header.begin(), header.end(), ',');
  const auto semicolons = std::count(header.begin(), header.end(), ';');
  return semicolons > commas ? ';' : ',';
}

// The columns a season needs, each with the names it goes by.
struct CsvColumn {
  const char* what;                       // for a message
  std::array<std::string_view, 3> names;  // "" for none
  std::optional<std::size_t> index = std::nullopt;
};

std::optional<int> CsvGoals(const std::string& text) {
  const std::string t = Trim(text);
  int goals = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), goals);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos ||
      result.ec != std::errc() || goals > kMaxGoals) {
    return std::nullopt;
  }
  return goals;
}

Season ParseCsv(std::string_view text, const std::string& fileName) {
  const std::vector<CsvRecord> records = CsvRecords(text, SeparatorOf(text), fileName);
  if (records.empty()) Malformed(fileName, 1, "başlık satırı yok");
  std::array<CsvColumn, 5> columns = {{{"hafta", {"round", "week", "hafta"}},
                                       {"ev sahibi", {"home", "team1", "ev"}},
                                       {"deplasman", {"away", "team2", "deplasman"}},
                                       {"ev sahibinin golleri", {"home_goals", "ev_gol", ""}},
                                       {"deplasmanın golleri", {"away_goals", "dep_gol", ""}}}};
  const CsvRecord& header = records.front();
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = AsciiLower(Trim(header.fields[i]));
    if (name.empty()) continue;
    for (CsvColumn& column : columns) {
      if (std::find(column.names.begin(), column.names.end(), name) == column.names.end()) {
        continue;
      }
      if (column.index) {
        Malformed(fileName, header.line, std::string("iki ") + column.what + " sütunu var");
      }
      column.index = i;
    }
  }
  for (std::size_t c = 0; c < 3; ++c) {
    if (!columns[c].index) {
      Malformed(fileName, header.line,
                std::string("başlık satırında ") + columns[c].what + " sütunu yok (" +
                    std::string(columns[c].names[0]) + ", " + std::string(columns[c].names[1]) +
                    " ya da " + std::string(columns[c].names[2]) + ")");
    }
  }
  const bool goals = columns[3].index.has_value() || columns[4].index.has_value();
  if (goals && !(columns[3].index && columns[4].index)) {
    Malformed(fileName, header.line,
              std::string("başlık satırında ") + (columns[3].index ? columns[4] : columns[3]).what +
                  " sütunu yok");
  }
  std::size_t needed = 0;
  for (const CsvColumn& column : columns) {
    if (column.index) needed = std::max(needed, *column.index + 1);
  }

  Season season;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    if (record.fields.size() < needed) {
      Malformed(fileName, record.line,
                Plain(static_cast<std::int64_t>(record.fields.size())) + " alan var, en az " +
                    Plain(static_cast<std::int64_t>(needed)) + " gerekli");
    }
    SeasonMatch match;
    match.Line = record.line;
    match.Round = Trim(record.fields[*columns[0].index]);
    match.Home = Trim(record.fields[*columns[1].index]);
    match.Away = Trim(record.fields[*columns[2].index]);
    if (match.Home.empty() || match.Away.empty()) {
      Malformed(fileName, record.line, "takım adı boş");
    }
    match.Week = WeekOfRound(match.Round);
    if (goals) {
      const std::string& home = record.fields[*columns[3].index];
      const std::string& away = record.fields[*columns[4].index];
      if (!Trim(home).empty() || !Trim(away).empty()) {
        const auto h = CsvGoals(home);
        const auto a = CsvGoals(away);
        if (!h || !a) {
          Malformed(fileName, record.line,
                    "goller iki sayı (0 ile " + Plain(kMaxGoals) +
                        " arası) ya da ikisi de boş olmalı: \"" + Trim(home) + "\", \"" +
                        Trim(away) + "\"");
        }
        match.Played = true;
        match.HomeGoals = *h;
        match.AwayGoals = *a;
      }
    }
    season.Matches.push_back(std::move(match));
  }
  return season;
}

}  // namespace

std::optional<int> WeekOfRound(std::string_view round) {
  std::optional<int> week;
  for (std::size_t i = 0; i < round.size();) {
    if (round[i] < '0' || round[i] > '9') {
      ++i;
      continue;
    }
    if (week) return std::nullopt;  // a second number
    std::size_t end = i;
    while (end < round.size() && round[end] >= '0' && round[end] <= '9') ++end;
    int value = 0;
    const auto result = std::from_chars(round.data() + i, round.data() + end, value);
    if (result.ec != std::errc() || value > 32767) return std::nullopt;
    week = value;
    i = end;
  }
  return week;
}

Season ParseSeason(std::string_view bytes, const std::string& fileName) {
  std::string_view text = bytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (const int line = FirstLineThatIsNoUtf8(text)) {
    Malformed(fileName, line, "UTF-8 olmayan bayt");
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) Malformed(fileName, 1, "dosya boş");
  return text[first] == '{' ? ParseJson(text, fileName) : ParseCsv(text, fileName);
}

Season ReadSeason(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw ToolError(Quoted(path) + " dosyası açılamadı: " + SystemReason(errno));
  std::string bytes;
  const auto fail = [&](const std::string& reason) {
    ::close(fd);
    throw ToolError(Quoted(path) + " dosyası okunamadı: " + reason);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(SystemReason(errno));
  if (!S_ISREG(st.st_mode)) fail("bir dosya değil");
  if (static_cast<std::uint64_t>(st.st_size) > kMaxSeasonBytes) {
    fail("dosya " + Plain(kMaxSeasonBytes >> 20) + " MiB'tan büyük");
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(SystemReason(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
  return ParseSeason(bytes, path);
}

}  // namespace bz::lig
