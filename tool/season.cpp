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
#include <span>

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
      while (end < text_.size() && !kStringStops[static_cast<unsigned char>(text_[end])]) ++end;
      out.append(text_, at_, end - at_);
      at_ = end;
      if (at_ >= text_.size()) Fail("kapanmamış metin");
      if (static_cast<unsigned char>(text_[at_]) < 0x20) Fail("metnin içinde denetim karakteri");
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
        Object(depth, [&](std::string_view) { Skip(depth + 1); });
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

  // The bytes that end a run of a string's plain text: its closing quote,
  // an escape, and the control characters it may not hold.
  static constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c) stops[c] = true;
    stops['"'] = stops['\\'] = true;
    return stops;
  }();

  // The character at the reading position, for a message.
  std::string Shown() const {
    if (at_ >= text_.size()) return "dosya sonu";
    if (static_cast<unsigned char>(text_[at_]) < 0x20) return "denetim karakteri";
    return Quoted(text_.substr(at_, Utf8CharAt(text_, at_).length));
  }

  void SkipSpace() {
    // A pretty-printed file indents every line: the blanks are passed by a
    // table, 1 for a blank and 2 for a line feed, which also counts a line.
    static constexpr std::array<unsigned char, 256> kBlank = [] {
      std::array<unsigned char, 256> blank{};
      blank[' '] = blank['\t'] = blank['\r'] = 1;
      blank['\n'] = 2;
      return blank;
    }();
    while (at_ < text_.size()) {
      const unsigned char kind = kBlank[static_cast<unsigned char>(text_[at_])];
      if (kind == 0) return;
      line_ += kind >> 1;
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

// A round that names its week by a number with a minus in front ("-1",
// "Matchday -3"): no week of a league, and no number to leave aside either.
// A dash after a letter or a digit joins words ("U-19", "2019-20").
bool NamesANegativeWeek(std::string_view round) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto joins = [&](char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  for (std::size_t i = 1; i < round.size(); ++i) {
    if (round[i - 1] == '-' && isDigit(round[i]) && (i < 2 || !joins(round[i - 2]))) return true;
  }
  return false;
}

// The week of a match's round, which must not be a negative number.
void SetWeek(SeasonMatch& match, const std::string& fileName) {
  if (NamesANegativeWeek(match.Round)) {
    Malformed(
        fileName, match.Line,
        "tur " + Quoted(match.Round) + " eksi bir hafta numarası taşıyor; haftalar 1'den başlar");
  }
  match.Week = WeekOfRound(match.Round);
}

// A second goal count beside a first, as the fixture's predictions and
// automatic scores come: both numbers, or both null or missing.
struct GoalPair {
  std::optional<int> home, away;
  bool homeGiven = false, awayGiven = false;  // a number (not null) was written
};

// The member of a match that holds one of a pair's goal counts.
void ReadPairGoals(JsonReader& reader, int depth, const char* key, std::optional<int>& goals,
                   bool& given) {
  if (reader.Peek() == JsonKind::Null) {
    reader.Skip(depth);
    return;
  }
  if (reader.Peek() == JsonKind::Number) goals = GoalsOf(reader.Number());
  if (!goals) {
    reader.Fail(std::string("\"") + key + "\" bir gol sayısı (0 ile " + Plain(kMaxGoals) +
                " arası) ya da null olmalı");
  }
  given = true;
}

// Both goals of a pair, or neither.
bool PairGiven(JsonReader& reader, int line, const GoalPair& pair, const char* what, int& home,
               int& away) {
  if (pair.homeGiven != pair.awayGiven) {
    reader.FailAt(line, std::string(what) + " iki gol sayısı ya da ikisi de null olmalı");
  }
  if (!pair.homeGiven) return false;
  home = *pair.home;
  away = *pair.away;
  return true;
}

SeasonMatch ReadMatch(JsonReader& reader, int depth) {
  SeasonMatch match;
  match.Line = reader.Line();
  GoalPair guess, automatic;
  if (reader.Peek() != JsonKind::Object) reader.Fail("maç bir nesne değil");
  std::optional<std::string> round, home, away;
  const auto text = [&](const char* key, bool number) {
    const JsonKind kind = reader.Peek();
    if (number && kind == JsonKind::Number) return reader.Number();
    if (kind != JsonKind::String) reader.Fail(std::string("\"") + key + "\" bir metin değil");
    return Trim(reader.String());
  };
  reader.Object(depth, [&](std::string_view key) {
    if (key == "round") {
      round = text("round", true);
    } else if (key == "team1") {
      home = text("team1", false);
    } else if (key == "team2") {
      away = text("team2", false);
    } else if (key == "homeGuess") {
      ReadPairGoals(reader, depth + 1, "homeGuess", guess.home, guess.homeGiven);
    } else if (key == "awayGuess") {
      ReadPairGoals(reader, depth + 1, "awayGuess", guess.away, guess.awayGiven);
    } else if (key == "homeAuto") {
      ReadPairGoals(reader, depth + 1, "homeAuto", automatic.home, automatic.homeGiven);
    } else if (key == "awayAuto") {
      ReadPairGoals(reader, depth + 1, "awayAuto", automatic.away, automatic.awayGiven);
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
        reader.Object(depth + 1, [&](std::string_view part) {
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
  match.Guessed = PairGiven(reader, match.Line, guess, "tahmin", match.HomeGuess, match.AwayGuess);
  match.Auto =
      PairGiven(reader, match.Line, automatic, "otomatik skor", match.HomeAuto, match.AwayAuto);
  return match;
}

// Another match for the season, refused past the most a league holds.
void AddMatch(Season& season, SeasonMatch match, const std::string& fileName) {
  if (season.Matches.size() >= kMaxSeasonMatches) {
    Malformed(fileName, match.Line,
              "dosyada en çok " + Plain(static_cast<std::int64_t>(kMaxSeasonMatches)) +
                  " maç olabilir (98 takımlı iki devreli bir ligin maçları); bu satırdaki " +
                  Plain(static_cast<std::int64_t>(kMaxSeasonMatches + 1)) + ". maç");
  }
  SetWeek(match, fileName);
  season.Matches.push_back(std::move(match));
}

Season ParseJson(std::string_view text, const std::string& fileName) {
  JsonReader reader(text, fileName);
  Season season;
  if (reader.Peek() != JsonKind::Object) reader.Fail("bir nesne değil");
  const int line = reader.Line();
  bool matches = false;
  reader.Object(0, [&](std::string_view key) {
    if (key == "name") {
      if (reader.Peek() != JsonKind::String) reader.Fail("\"name\" bir metin değil");
      season.Name = Trim(reader.String());
    } else if (key == "matches") {
      if (reader.Peek() != JsonKind::Array) reader.Fail("\"matches\" bir dizi değil");
      matches = true;
      season.Matches.clear();
      reader.Array(1, [&] { AddMatch(season, ReadMatch(reader, 2), fileName); });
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

// Reads CSV text (RFC 4180: fields in double quotes may hold the separator,
// line breaks and doubled quotes) one record at a time, so that the records
// of a file are never all in memory at once; blank lines are skipped. A
// quote inside a field that did not begin with one is a character of the
// field, as spreadsheets read it.
class CsvReader {
 public:
  CsvReader(std::string_view text, char separator, const std::string& fileName)
      : text_(text), separator_(separator), fileName_(fileName) {
    for (const char c : {'"', separator, '\n', '\r'}) stops_[static_cast<unsigned char>(c)] = true;
  }

  // The next record into record (its fields reused); false at the end.
  bool Next(CsvRecord& record) {
    while (at_ < text_.size()) {
      ReadRecord(record);
      const bool blank = record.fields.size() == 1 && !wasQuoted_ &&
                         record.fields[0].find_first_not_of(" \t") == std::string::npos;
      if (!blank) return true;
    }
    return false;
  }

 private:
  void ReadRecord(CsvRecord& record) {
    record.line = line_;
    std::size_t count = 0;
    // The field being read, its string reused from the record before.
    const auto next = [&]() -> std::string& {
      if (count == record.fields.size()) record.fields.emplace_back();
      std::string& field = record.fields[count];
      field.clear();
      return field;
    };
    std::string* field = &next();
    bool quoted = false;  // inside a quoted field
    wasQuoted_ = false;   // the field began with a quote
    for (;;) {
      if (at_ >= text_.size()) {
        if (quoted) Malformed(fileName_, record.line, "kapanmamış tırnak");
        break;
      }
      if (!quoted && !wasQuoted_) {
        // Plain text goes into the field in one piece, up to the next byte
        // that may end it.
        std::size_t end = at_;
        while (end < text_.size() && !stops_[static_cast<unsigned char>(text_[end])]) ++end;
        field->append(text_, at_, end - at_);
        at_ = end;
        if (at_ >= text_.size()) continue;
      } else if (quoted) {
        // Inside quotes, up to the next quote, line feeds counted.
        const std::size_t end = std::min(text_.find('"', at_), text_.size());
        const std::string_view run = text_.substr(at_, end - at_);
        line_ += static_cast<int>(std::count(run.begin(), run.end(), '\n'));
        field->append(run);
        at_ = end;
        if (at_ >= text_.size()) continue;
      }
      const char c = text_[at_++];
      if (quoted) {
        // A quote: doubled it is one, else it closes the field.
        if (at_ < text_.size() && text_[at_] == '"') {
          *field += '"';
          ++at_;
        } else {
          quoted = false;
        }
        continue;
      }
      if (c == '"' && !wasQuoted_ && Trim(*field).empty()) {
        field->clear();
        quoted = wasQuoted_ = true;
      } else if (c == separator_) {
        ++count;
        field = &next();
        wasQuoted_ = false;
      } else if (c == '\n') {
        ++line_;
        break;
      } else if (c == '\r' && (at_ >= text_.size() || text_[at_] == '\n')) {
        // CRLF: the line feed ends the record.
      } else if (wasQuoted_ && c != ' ') {
        Malformed(fileName_, line_, "kapanan tırnaktan sonra " + std::string(1, c));
      } else if (!wasQuoted_) {
        *field += c;
      }
    }
    record.fields.resize(count + 1);
  }

  std::string_view text_;
  char separator_;
  // The bytes that end a run of plain text outside quotes.
  std::array<bool, 256> stops_{};
  const std::string& fileName_;
  std::size_t at_ = 0;
  int line_ = 1;
  bool wasQuoted_ = false;
};

// The separator of a header line: ';' when it holds more of them than commas.
char SeparatorOf(std::string_view text) {
  const std::string_view header = text.substr(0, text.find('\n'));
  const auto commas = std::count(header.begin(), header.end(), ',');
  const auto semicolons = std::count(header.begin(), header.end(), ';');
  return semicolons > commas ? ';' : ',';
}

// The columns a season reads, each with the names it goes by.
struct CsvColumn {
  const char* what;                       // for a message
  std::array<std::string_view, 3> names;  // "" for none
  std::optional<std::size_t> index = std::nullopt;
};

std::optional<int> CsvGoals(std::string_view text) {
  const std::string_view t = TrimView(text);
  int goals = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), goals);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos ||
      result.ec != std::errc() || goals > kMaxGoals) {
    return std::nullopt;
  }
  return goals;
}

// The columns of a CSV season, in the order of kCsvColumns.
enum CsvColumnIndex {
  kRound,
  kHome,
  kAway,
  kHomeGoals,
  kAwayGoals,
  kHomeGuess,
  kAwayGuess,
  kHomeAuto,
  kAwayAuto,
  kColumnCount
};

// Two goal columns of a record (goals, predictions or automatic scores):
// false when both are empty; a ToolError when one is, or either is no goal
// count.
bool CsvPair(const CsvRecord& record, const std::array<CsvColumn, kColumnCount>& columns,
             std::size_t first, const char* what, int& home, int& away,
             const std::string& fileName) {
  if (!columns[first].index) return false;
  const std::string& h = record.fields[*columns[first].index];
  const std::string& a = record.fields[*columns[first + 1].index];
  if (TrimView(h).empty() && TrimView(a).empty()) return false;
  const auto homeGoals = CsvGoals(h);
  const auto awayGoals = CsvGoals(a);
  if (!homeGoals || !awayGoals) {
    Malformed(fileName, record.line,
              std::string(what) + " iki sayı (0 ile " + Plain(kMaxGoals) +
                  " arası) ya da ikisi de boş olmalı: " + Quoted(Trim(h)) + ", " + Quoted(Trim(a)));
  }
  home = *homeGoals;
  away = *awayGoals;
  return true;
}

Season ParseCsv(std::string_view text, const std::string& fileName) {
  // Line ends of CR alone (as old Mac programs save) make the whole file one
  // line, whose header would then hold every match.
  if (text.find('\n') == std::string_view::npos) {
    const std::size_t cr = text.find('\r');
    if (cr != std::string_view::npos &&
        text.find_first_not_of("\r \t", cr) != std::string_view::npos) {
      Malformed(fileName, 1,
                "satırlar yalnızca CR ile bitiyor (eski Mac biçimi); dosyayı Windows (CRLF) ya da "
                "Unix (LF) satır sonlarıyla kaydedin");
    }
  }
  CsvReader reader(text, SeparatorOf(text), fileName);
  CsvRecord header;
  if (!reader.Next(header)) Malformed(fileName, 1, "başlık satırı yok");
  std::array<CsvColumn, kColumnCount> columns = {
      {{"hafta", {"round", "week", "hafta"}},
       {"ev sahibi", {"home", "team1", "ev"}},
       {"deplasman", {"away", "team2", "deplasman"}},
       {"ev sahibinin golleri", {"home_goals", "ev_gol", ""}},
       {"deplasmanın golleri", {"away_goals", "dep_gol", ""}},
       {"ev sahibinin tahmini", {"home_guess", "ev_tahmin", ""}},
       {"deplasmanın tahmini", {"away_guess", "dep_tahmin", ""}},
       {"ev sahibinin otomatik skoru", {"home_auto", "ev_otomatik", ""}},
       {"deplasmanın otomatik skoru", {"away_auto", "dep_otomatik", ""}}}};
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
  for (std::size_t c = kRound; c <= kAway; ++c) {
    if (!columns[c].index) {
      Malformed(fileName, header.line,
                std::string("başlık satırında ") + columns[c].what + " sütunu yok (" +
                    std::string(columns[c].names[0]) + ", " + std::string(columns[c].names[1]) +
                    " ya da " + std::string(columns[c].names[2]) + ")");
    }
  }
  // Goal columns come in pairs: the home side's and the away side's.
  for (std::size_t c = kHomeGoals; c < kColumnCount; c += 2) {
    if (columns[c].index.has_value() != columns[c + 1].index.has_value()) {
      Malformed(fileName, header.line,
                std::string("başlık satırında ") +
                    (columns[c].index ? columns[c + 1] : columns[c]).what + " sütunu yok");
    }
  }
  std::size_t needed = 0;
  for (const CsvColumn& column : columns) {
    if (column.index) needed = std::max(needed, *column.index + 1);
  }

  Season season;
  // A line a match, nearly: room for them all at once.
  std::size_t lines = 1;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos && lines <= kMaxSeasonMatches;
       at = text.find('\n', at + 1))
    ++lines;
  season.Matches.reserve(lines);
  CsvRecord record;
  while (reader.Next(record)) {
    if (record.fields.size() < needed) {
      Malformed(fileName, record.line,
                Plain(static_cast<std::int64_t>(record.fields.size())) + " alan var, en az " +
                    Plain(static_cast<std::int64_t>(needed)) + " gerekli");
    }
    SeasonMatch match;
    match.Line = record.line;
    match.Round = TrimView(record.fields[*columns[kRound].index]);
    match.Home = TrimView(record.fields[*columns[kHome].index]);
    match.Away = TrimView(record.fields[*columns[kAway].index]);
    if (match.Home.empty() || match.Away.empty()) {
      Malformed(fileName, record.line, "takım adı boş");
    }
    match.Played =
        CsvPair(record, columns, kHomeGoals, "goller", match.HomeGoals, match.AwayGoals, fileName);
    match.Guessed = CsvPair(record, columns, kHomeGuess, "tahmin golleri", match.HomeGuess,
                            match.AwayGuess, fileName);
    match.Auto = CsvPair(record, columns, kHomeAuto, "otomatik skorun golleri", match.HomeAuto,
                         match.AwayAuto, fileName);
    AddMatch(season, std::move(match), fileName);
  }
  return season;
}

// ---- Encodings -------------------------------------------------------------------

// UTF-16 text (after its byte-order mark) as UTF-8; a lone surrogate is
// refused with its line.
std::string FromUtf16(std::string_view bytes, bool bigEndian, const std::string& fileName) {
  if (bytes.size() % 2 != 0) {
    Malformed(fileName, 1,
              "UTF-16 dosyasının uzunluğu tek sayıda bayt; dosya yarım kalmış olabilir");
  }
  std::string out;
  out.reserve(bytes.size());
  int line = 1;
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      Malformed(fileName, line, "UTF-16 metninde yarım kalmış bir karakter çifti var");
    }
    if (c == '\n') ++line;
    out += Utf8Of(c);
  }
  return out;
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

Season ParseSeason(std::string_view bytes, const std::string& fileName, SeasonEncoding encoding) {
  std::string converted;
  std::string_view text = bytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    converted = FromUtf16(text.substr(2), text[0] == '\xFE', fileName);
    text = converted;
  } else if (encoding == SeasonEncoding::Cp1254) {
    converted = FromCp1254(std::as_bytes(std::span(text.data(), text.size())));
    text = converted;
  }
  if (const int line = FirstLineThatIsNoUtf8(text)) {
    Malformed(fileName, line,
              "metin UTF-8 değil. Dosya Türkçe Windows kodlamasıyla kaydedildiyse --encoding "
              "cp1254 ile okuyun; ya da dosyayı UTF-8 olarak yeniden kaydedin (Excel'de "
              "\"Farklı Kaydet\" ve \"CSV UTF-8\", LibreOffice'te karakter kümesi \"Unicode "
              "(UTF-8)\")");
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) Malformed(fileName, 1, "dosya boş");
  if (text[first] == '[') {
    Malformed(fileName,
              1 + static_cast<int>(std::count(
                      text.begin(), text.begin() + static_cast<std::ptrdiff_t>(first), '\n')),
              "JSON dosyasının en dışında bir dizi var; sezon dosyası {\"name\": ..., \"matches\": "
              "[...]} biçiminde bir nesnedir (maçlar \"matches\" dizisinde)");
  }
  return text[first] == '{' ? ParseJson(text, fileName) : ParseCsv(text, fileName);
}

Season ReadSeason(const std::string& path, SeasonEncoding encoding) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO
                               : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw ToolError(Quoted(path) + " dosyası açılamadı: " + SystemReason(errno));
  std::string bytes;
  const auto fail = [&](const std::string& reason) {
    if (!standardInput) ::close(fd);
    throw ToolError(Quoted(path) + " dosyası okunamadı: " + reason);
  };
  const std::string tooLarge = "dosya " + Plain(kMaxSeasonBytes >> 20) + " MiB'tan büyük";
  if (!standardInput) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(SystemReason(errno));
    if (!S_ISREG(st.st_mode)) fail("bir dosya değil");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxSeasonBytes) fail(tooLarge);
    bytes.resize(static_cast<std::size_t>(st.st_size));
  }
  // A file is read to the length it had; standard input to its end, a piece
  // at a time, up to the same limit.
  std::size_t done = 0;
  for (;;) {
    if (standardInput && done == bytes.size()) {
      if (bytes.size() > kMaxSeasonBytes) fail(tooLarge);
      bytes.resize(std::max<std::size_t>(65536, bytes.size() * 2));
    }
    if (done == bytes.size()) break;
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(SystemReason(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (!standardInput) ::close(fd);
  bytes.resize(done);
  if (bytes.size() > kMaxSeasonBytes) fail(tooLarge);
  return ParseSeason(bytes, path, encoding);
}

}  // namespace bz::lig
