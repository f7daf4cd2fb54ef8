#include "tool/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "platform/files/record_file.h"
#include "tool/commands.h"
#include "tool/league_data.h"

namespace bz::lig {

namespace {

constexpr const char* kUsage =
    "Kullanım: balkovan-lig [--dir KLASÖR] [--format text|csv|json|html] KOMUT [...]\n"
    "\n"
    "BALKOVAN ZEV liglerinin dosyalarını okur (hiçbir dosyaya yazmaz) ve tabloları\n"
    "hizalı metin, CSV, JSON ya da yazdırılabilir HTML olarak verir.\n"
    "\n"
    "Komutlar:\n"
    "  leagues                       kayıtlı ligler\n"
    "  teams LİG                     takımlar, renkleri ve güçleri\n"
    "  table LİG [--week N] [--predictions]\n"
    "                                puan cetveli\n"
    "  fixture LİG                   bütün haftaların eşleşmeleri ve skorları\n"
    "  week LİG N                    bir haftanın eşleşmeleri ve skorları\n"
    "  forecast LİG [--seasons K] [--seed S] [--threads T]\n"
    "                                sezonun geri kalanının tahmini\n"
    "\n"
    "LİG, BALKOVAN.DAT içindeki kayıt numarası ya da ligin adıdır.\n"
    "Genel seçenekler:\n"
    "  --dir KLASÖR    dosyaları bu klasörde arar (yoksa çalışılan klasörde)\n"
    "  --format BİÇİM  text (öntanımlı), csv, json ya da html\n"
    "  --help          bu yardım; KOMUT --help o komutun yardımı\n"
    "Hata olursa stderr'e tek satır yazılır ve çıkış durumu 2 olur.\n";

const std::map<std::string, std::string>& CommandHelp() {
  static const std::map<std::string, std::string> help = {
      {"leagues",
       "Kullanım: balkovan-lig leagues\n"
       "Kayıtlı ligleri (BALKOVAN.DAT) her satıra bir lig olarak verir: numarası,\n"
       "adı, dosya adı, takım sayısı ve türü.\n"},
      {"teams",
       "Kullanım: balkovan-lig teams LİG\n"
       "Ligin takımlarını takım dosyasındaki sırayla verir: adı, iki forma rengi,\n"
       "kaleci, defans, orta saha ve forvet güçleri (-2..2), gol atma ve gol yeme\n"
       "katsayıları.\n"},
      {"table",
       "Kullanım: balkovan-lig table LİG [--week N] [--predictions]\n"
       "Puan cetvelini programın sıraladığı gibi verir: puan, averaj, atılan gol,\n"
       "sonra takım dosyasındaki sıra. Galibiyet 3, beraberlik 1 puandır.\n"
       "  --week N        yalnızca 1..N. haftaların maçlarını sayar\n"
       "  --predictions   oynanmış maçların sonuçları yerine maç tahminlerini sayar\n"
       "Cetvel bellekte hesaplanır; takım dosyasına hiçbir şey yazılmaz.\n"},
      {"fixture",
       "Kullanım: balkovan-lig fixture LİG\n"
       "Bütün haftaların eşleşmelerini maç dosyasındaki sırayla verir; oynanmış\n"
       "maçların sonucunu, tahmin girilmiş maçların tahminini gösterir.\n"},
      {"week",
       "Kullanım: balkovan-lig week LİG N\n"
       "N. haftanın eşleşmelerini, sonuçlarını ve tahminlerini verir.\n"},
      {"forecast",
       "Kullanım: balkovan-lig forecast LİG [--seasons K] [--seed S] [--threads T]\n"
       "Oynanmamış her maçı, takımların gol katsayılarından programın otomatik\n"
       "sonuç kuralıyla K kez oynar ve her takımın birinci, ilk üç ve son üç\n"
       "bitirme olasılığını ve beklenen puanını verir.\n"
       "  --seasons K   oynanacak sezon sayısı (1..10000000, öntanımlı 10000)\n"
       "  --seed S      rastgele sayıların tohumu (0..18446744073709551615); aynı\n"
       "                tohum aynı sonucu verir. Verilmezse biri seçilir ve\n"
       "                başlıkta yazılır\n"
       "  --threads T   kullanılacak çekirdek sayısı (öntanımlı hepsi); sonuç\n"
       "                buna bağlı değildir\n"},
  };
  return help;
}

// The options each command takes, and whether each needs a value.
const std::map<std::string, std::map<std::string, bool>>& CommandOptions() {
  static const std::map<std::string, std::map<std::string, bool>> options = {
      {"leagues", {}},
      {"teams", {}},
      {"table", {{"--week", true}, {"--predictions", false}}},
      {"fixture", {}},
      {"week", {}},
      {"forecast", {{"--seasons", true}, {"--seed", true}, {"--threads", true}}},
  };
  return options;
}

// Arguments other than the options: how many each command takes.
const std::map<std::string, std::size_t>& CommandArguments() {
  static const std::map<std::string, std::size_t> arguments = {
      {"leagues", 0}, {"teams", 1}, {"table", 1}, {"fixture", 1}, {"week", 2}, {"forecast", 1},
  };
  return arguments;
}

// A whole number in min..max written in decimal digits alone.
std::uint64_t ParseNumber(const std::string& what, const std::string& text, std::uint64_t min,
                          std::uint64_t max) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const auto result = std::from_chars(text.data(), end, value);
  if (!digits || result.ec != std::errc() || result.ptr != end || value < min || value > max) {
    throw ToolError(what + " " + std::to_string(min) + " ile " + std::to_string(max) +
                    " arasında bir tam sayı olmalı: \"" + text + "\"");
  }
  return value;
}

struct CommandLine {
  std::optional<std::string> dir;
  Format format = Format::Text;
  bool help = false;
  std::string command;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // option -> value ("" for a flag)
};

CommandLine Parse(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::pair<std::string, std::optional<std::string>>> pending;  // command options
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnd || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (!optionsEnd && arg == "-h") {
        line.help = true;
      } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-' &&
                 arg.find_first_not_of("0123456789", 1) != std::string::npos) {
        // A negative number such as "-1" is no option but an argument, which
        // is then refused as a wrong league or week.
        throw ToolError("bilinmeyen seçenek: " + arg);
      } else if (line.command.empty()) {
        line.command = arg;
      } else {
        line.arguments.push_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
    }
    const auto takeValue = [&]() -> std::string {
      if (value) return *value;
      if (i + 1 >= args.size()) throw ToolError(arg + " bir değer ister");
      return args[++i];
    };
    if (arg == "--help") {
      line.help = true;
    } else if (arg == "--dir") {
      line.dir = takeValue();
    } else if (arg == "--format") {
      const std::string name = takeValue();
      static const std::map<std::string, Format> formats = {{"text", Format::Text},
                                                            {"csv", Format::Csv},
                                                            {"json", Format::Json},
                                                            {"html", Format::Html}};
      const auto found = formats.find(name);
      if (found == formats.end()) throw ToolError("bilinmeyen biçim: \"" + name + "\"");
      line.format = found->second;
    } else {
      // A command option; which ones a command takes is known once the
      // command is, and a value may follow as the next argument.
      if (!value && i + 1 < args.size()) {
        const auto& all = CommandOptions();
        bool needsValue = false;
        for (const auto& [command, options] : all) {
          if (const auto o = options.find(arg); o != options.end() && o->second) needsValue = true;
        }
        if (needsValue) value = args[++i];
      }
      pending.emplace_back(arg, value);
    }
  }
  if (line.help) return line;
  if (line.command.empty()) throw ToolError("komut eksik (balkovan-lig --help)");
  const auto options = CommandOptions().find(line.command);
  if (options == CommandOptions().end()) {
    throw ToolError("bilinmeyen komut: \"" + line.command + "\" (balkovan-lig --help)");
  }
  for (const auto& [name, value] : pending) {
    const auto option = options->second.find(name);
    if (option == options->second.end()) {
      throw ToolError(line.command + " komutunun böyle bir seçeneği yok: " + name);
    }
    if (option->second && !value) throw ToolError(name + " bir değer ister");
    if (!option->second && value) throw ToolError(name + " değer almaz");
    if (line.options.count(name) != 0) throw ToolError(name + " iki kez verildi");
    line.options[name] = value.value_or("");
  }
  const std::size_t wanted = CommandArguments().at(line.command);
  if (line.arguments.size() != wanted) {
    throw ToolError(
        line.command + " komutu " +
        (wanted == 0 ? std::string("argüman almaz") : std::to_string(wanted) + " argüman ister") +
        " (balkovan-lig " + line.command + " --help)");
  }
  return line;
}

std::string Execute(const CommandLine& line) {
  if (line.dir && ::chdir(line.dir->c_str()) != 0) {
    throw ToolError("\"" + *line.dir + "\" klasörüne geçilemedi: " + std::strerror(errno));
  }
  const auto option = [&](const char* name) -> std::optional<std::string> {
    const auto found = line.options.find(name);
    if (found == line.options.end()) return std::nullopt;
    return found->second;
  };
  // The numbers are checked before any file is read.
  std::optional<int> week;
  if (line.command == "week") {
    week = static_cast<int>(ParseNumber("hafta", line.arguments[1], 1, 32767));
  } else if (const auto text = option("--week")) {
    week = static_cast<int>(ParseNumber("--week", *text, 1, 32767));
  }
  ForecastOptions forecast;
  if (const auto text = option("--seasons")) {
    forecast.seasons = static_cast<std::int64_t>(ParseNumber("--seasons", *text, 1, 10000000));
  }
  if (const auto text = option("--threads")) {
    forecast.threads = static_cast<int>(ParseNumber("--threads", *text, 1, 1024));
  }
  if (const auto text = option("--seed")) {
    forecast.seed = ParseNumber("--seed", *text, 0, UINT64_MAX);
  } else if (line.command == "forecast") {
    std::random_device device;
    forecast.seed = (std::uint64_t{device()} << 32) | device();
  }

  const std::vector<LeagueRecord> registry = ReadRegistry();
  if (line.command == "leagues") return Render(LeaguesReport(registry), line.format);
  const LeagueData league = LoadLeague(registry, FindLeague(registry, line.arguments[0]));
  Report report;
  if (line.command == "teams") {
    report = TeamsReport(league);
  } else if (line.command == "table") {
    report = TableReport(league, option("--predictions").has_value(), week);
  } else if (line.command == "fixture" || line.command == "week") {
    report = FixtureReport(league, week);
  } else {
    report = ForecastReport(league, forecast);
  }
  return Render(report, line.format);
}

// The whole message of a failure, as bytes: what() would end at a NUL.
std::string MessageOf(const std::exception& error) {
  if (const auto* tool = dynamic_cast<const ToolError*>(&error)) return tool->Message();
  if (const auto* saved = dynamic_cast<const ChangeNotDurable*>(&error)) {
    std::string message = saved->Message();
    std::replace(message.begin(), message.end(), '\r', ' ');
    return message;
  }
  if (const auto* file = dynamic_cast<const FileError*>(&error)) {
    return file->File() + ": " + file->Reason();
  }
  return error.what();
}

}  // namespace

int Run(const std::vector<std::string>& args, std::string& out, std::string& err) {
  try {
    const CommandLine line = Parse(args);
    if (line.help) {
      const auto help = CommandHelp().find(line.command);
      out = help != CommandHelp().end() ? help->second : kUsage;
      return 0;
    }
    out = Execute(line);
    return 0;
  } catch (const std::exception& error) {
    out.clear();
    // One line, and nothing a terminal would act on: names in the message
    // come from the command line and from files that another program may
    // have written.
    err = std::string(kToolName) + ": " + Escaped(MessageOf(error)) + "\n";
    return 2;
  }
}

}  // namespace bz::lig
