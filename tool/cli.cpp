/*
 * Turns the arguments of the balkovan-lig command line into one command's output, its stderr text
 * and an exit status. Run has Parse sort the arguments into a CommandLine, answers help and
 * version itself, and otherwise hands the line to Execute. Execute checks option values, reads a
 * season file if the command needs one, picks the data folder and makes it the working directory;
 * ExecuteInFolder then does the command's work with names relative to that folder. That order
 * matters, since a season file's name is relative to the starting directory. Failures travel as
 * exceptions up to Run, which turns them into a single line.
 */
#include "tool/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <optional>
#include <random>
#include <system_error>

#include "core/number_text.h"
#include "data/files.h"
#include "data/tiebreak_file.h"
#include "platform/files/record_file.h"
#include "platform/text/text.h"
#include "tool/commands.h"
#include "tool/league_data.h"
#include "tool/season.h"
#include "tool/season_import.h"
#include "tool/system_errors.h"

namespace bz::lig {

namespace {

// BZ_VERSION is a macro that has to expand to something a const char* can be set from, such as a
// string literal.
constexpr const char* kToolVersion = BZ_VERSION;

// The general help, written when --help comes without a command or with one CommandHelp does not
// know. It is plain text that nothing ties to the code, so a change to the options, to the search
// order of the folders in Execute or to the default format has to be repeated here by hand.
constexpr const char* kUsage =
    "Kullanım: balkovan-lig [--dir KLASÖR] [--format text|csv|json|html] KOMUT [...]\n"
    "\n"
    "BALKOVAN ZEV liglerinin dosyalarını okur ve tabloları hizalı metin, CSV, JSON\n"
    "ya da yazdırılabilir HTML olarak verir; import ve update dışındaki komutlar\n"
    "hiçbir dosyaya yazmaz.\n"
    "\n"
    "Komutlar:\n"
    "  leagues [--check]             kayıtlı ligler; --check: hiçbir ligin kullanmadığı\n"
    "                                takım ve maç dosyaları\n"
    "  teams LİG                     takımlar, renkleri ve güçleri\n"
    "  table LİG [--week N] [--predictions] [--tiebreak goals|head-to-head]\n"
    "                                puan cetveli\n"
    "  fixture LİG                   bütün haftaların eşleşmeleri ve skorları\n"
    "  week LİG N                    bir haftanın eşleşmeleri ve skorları\n"
    "  forecast LİG [--seasons K] [--seed S] [--threads T] [--tiebreak KURAL]\n"
    "               [--model M] [--promoted K] [--relegated K] [--places]\n"
    "                                sezonun geri kalanının tahmini\n"
    "  odds LİG [--week N] [--model results|strengths]\n"
    "                                oynanmamış maçların olasılıkları\n"
    "  import DOSYA [--title AD] [--file AD.DAT] [--encoding utf-8|cp1254]\n"
    "                                bir sezon dosyasından yeni lig (DOSYA - ise\n"
    "                                standart girdi)\n"
    "  update LİG DOSYA [--force] [--encoding utf-8|cp1254]\n"
    "                                sezon dosyasının sonuçlarını lige yazar\n"
    "\n"
    "LİG, BALKOVAN.DAT içindeki kayıt numarası ya da ligin adıdır.\n"
    "Genel seçenekler:\n"
    "  --dir KLASÖR    dosyaları bu klasörde arar (verilmezse BALKOVAN_DATA\n"
    "                  klasöründe, o da yoksa BALKOVAN.DAT varsa çalışılan\n"
    "                  klasörde, yoksa ~/BalkovanZev klasöründe)\n"
    "  --format BİÇİM  text (öntanımlı), csv, json ya da html\n"
    "  --help, -h      bu yardım; KOMUT --help o komutun yardımı\n"
    "  --version, -V   sürüm\n"
    "Hata olursa stderr'e tek satır yazılır, hiçbir dosya değişmez ve çıkış durumu\n"
    "2 olur.\n";

// The help of each command, looked up by Run under the command's name. The map is built at the
// first call and lives until the program ends, so references into it stay good. The ranges given
// in the texts, such as 1..10000000 for --seasons, repeat the bounds Execute passes to ParseNumber
// and have to be changed together with them.
const std::map<std::string, std::string>& CommandHelp() {
  static const std::map<std::string, std::string> help = {
      {"leagues",
       "Kullanım: balkovan-lig leagues [--check]\n"
       "Kayıtlı ligleri (BALKOVAN.DAT) her satıra bir lig olarak verir: numarası,\n"
       "adı, dosya adı, takım sayısı ve türü.\n"
       "  --check   bunun yerine klasörde hiçbir ligin kullanmadığı takım ve maç\n"
       "            dosyalarını (bir çökmenin bırakabileceği) onları silen komutla\n"
       "            verir; böyle dosya varsa çıkış durumu 1 olur\n"},
      {"teams",
       "Kullanım: balkovan-lig teams LİG\n"
       "Ligin takımlarını takım dosyasındaki sırayla verir: adı, iki forma rengi,\n"
       "kaleci, defans, orta saha ve forvet güçleri (-2..2), gol atma ve gol yeme\n"
       "katsayıları.\n"},
      {"table",
       "Kullanım: balkovan-lig table LİG [--week N] [--predictions]\n"
       "                             [--tiebreak goals|head-to-head]\n"
       "Puan cetvelini verir. Galibiyet 3, beraberlik 1 puandır; puanı eşit takımlar\n"
       "--tiebreak ile seçilen kuralla sıralanır ve başlık kuralı söyler. --tiebreak\n"
       "verilmezse ligin kuralı geçerlidir: programın puan cetveli penceresinde A\n"
       "tuşuyla seçilip ligin dosyalarının yanında AD.KUR dosyasında saklanan kural;\n"
       "o dosya yoksa goals.\n"
       "  goals          genel averaj: averaj, atılan gol, sonra takım dosyasındaki\n"
       "                 sıra\n"
       "  head-to-head   ikili averaj (Süper Lig, İspanya, İtalya): yalnızca eşit\n"
       "                 takımların aralarındaki maçlarda puan, averaj, atılan gol;\n"
       "                 hâlâ eşit kalan daha küçük bir grup için aynısı yeniden;\n"
       "                 sonra bütün maçlarda averaj ve atılan gol; sonra sıra\n"
       "  --week N        yalnızca 1..N. haftaların maçlarını sayar\n"
       "  --predictions   oynanmış maçların sonuçları yerine maç tahminlerini sayar\n"
       "Cetvel bellekte hesaplanır; takım dosyasına hiçbir şey yazılmaz.\n"},
      {"fixture",
       "Kullanım: balkovan-lig fixture LİG\n"
       "Bütün haftaların eşleşmelerini maç dosyasındaki sırayla verir; oynanmış\n"
       "maçların sonucunu, tahmin girilmiş maçların tahminini gösterir.\n"
       "--format csv (sütunlar hafta, ev, deplasman, ev_gol, dep_gol, ev_tahmin,\n"
       "dep_tahmin, ev_otomatik, dep_otomatik) ve --format json (football.json\n"
       "biçimi) import'un okuduğu sezon dosyalarıdır; tahminler ve otomatik skorlar\n"
       "da geri okunur. Oynanmış bir maçın 0-0 kayıtlı tahmini yok sayılır.\n"},
      {"week",
       "Kullanım: balkovan-lig week LİG N\n"
       "N. haftanın eşleşmelerini, sonuçlarını ve tahminlerini verir.\n"},
      {"forecast",
       "Kullanım: balkovan-lig forecast LİG [--seasons K] [--seed S] [--threads T]\n"
       "                     [--tiebreak goals|head-to-head] [--model results|strengths]\n"
       "                     [--promoted K] [--relegated K] [--places]\n"
       "Oynanmamış her maçı K kez oynar ve her takımın birinci, üst bölgede ve alt\n"
       "bölgede bitirme olasılığını ve beklenen puanını verir. Başlık hangi modelin\n"
       "kullanıldığını söyler. Yüzdelerin her sütunu tam 100 eder (bölgelerde 100\n"
       "çarpı sıra sayısı); olabilir bir sonuç <0.1 ya da >99.9 yazılır, 0.0 ya da\n"
       "100.0 değil.\n"
       "  --model M     results (öntanımlı): skorlar oynanmış maçlara uydurulan gol\n"
       "                modelinden çekilir, her sezon modelin bilemediği kadar\n"
       "                değişen güçlerle; hiç maç oynanmamışsa tipik bir ligin\n"
       "                değerleriyle. strengths: programın otomatik sonuç\n"
       "                kuralıyla, takımların gol katsayılarından\n"
       "  --promoted K  üst bölge: ilk K sıra (öntanımlı 1)\n"
       "  --relegated K alt bölge: son K sıra (öntanımlı 3)\n"
       "  --places      her takımın her sırada bitirme olasılığı; her satır ve her\n"
       "                sütun tam 100 eder\n"
       "  --seasons K   oynanacak sezon sayısı (1..10000000, öntanımlı 10000)\n"
       "  --seed S      rastgele sayıların tohumu (0..18446744073709551615); aynı\n"
       "                tohum aynı sonucu verir. Verilmezse biri seçilir ve\n"
       "                başlıkta yazılır\n"
       "  --threads T   kullanılacak çekirdek sayısı (öntanımlı hepsi); sonuç\n"
       "                buna bağlı değildir\n"
       "  --tiebreak KURAL  puanı eşit takımların sıralanması: goals ya da\n"
       "                head-to-head (table --help); verilmezse ligin kuralı (AD.KUR,\n"
       "                yoksa goals); kurala göre de eşit kalan takımlar yerlerini\n"
       "                kurayla paylaşır\n"},
      {"import",
       "Kullanım: balkovan-lig import DOSYA [--title AD] [--file AD.DAT]\n"
       "                           [--encoding utf-8|cp1254]\n"
       "Bir sezon dosyasından yeni bir lig kaydeder ve takım ve maç dosyalarını\n"
       "yazar; ligin kayıt numarasını, takım, hafta ve oynanmış maç sayısını verir.\n"
       "DOSYA openfootball football.json ya da başlık satırlı CSV'dir (sütunlar\n"
       "round/week/hafta, home/team1/ev, away/team2/deplasman, home_goals/ev_gol,\n"
       "away_goals/dep_gol; tahminler ev_tahmin/dep_tahmin, otomatik skorlar\n"
       "ev_otomatik/dep_otomatik; virgül ya da noktalı virgül); biçim içeriğe\n"
       "bakılarak anlaşılır. Dosya UTF-8'dir, bayt sırası işaretiyle UTF-16 ya da\n"
       "--encoding cp1254 ile Türkçe Windows kodlaması; DOSYA - ise standart girdi\n"
       "okunur (CSV için --title gerekir). Ayrı yazılmış harf işaretleri harfleriyle\n"
       "birleştirilir. Takımlar Türk alfabesi sırasıyla numaralanır; renkleri seçilmemiş,\n"
       "güçleri yeni bir takımınki gibidir. 1254 kod sayfasında olmayan harfler\n"
       "temel harflerine döner (ř → r) ve her değişiklik bir uyarı satırıdır.\n"
       "  --title AD      ligin adı (öntanımlı dosyadaki ad ya da dosyanın adı)\n"
       "  --file AD.DAT   ligin dosya adı (öntanımlı addan türetilen, kullanılmayan\n"
       "                  bir ad)\n"
       "  --encoding E    utf-8 (öntanımlı) ya da cp1254\n"
       "Lig kurulamıyorsa (tek sayıda takım, bir ya da iki devreli olmayan turlar,\n"
       "iki adla yazılmış bir kulüp, sığmayan bir ad, var olan bir dosya, bozuk\n"
       "dosya) hiçbir şey yazılmaz.\n"},
      {"update",
       "Kullanım: balkovan-lig update LİG DOSYA [--force] [--encoding utf-8|cp1254]\n"
       "Sezon dosyasının daha yeni bir kopyasındaki sonuçları lige yazar: maç,\n"
       "haftası ve iki takımıyla bulunur; ligde oynanmamış bir maçın sonucu yazılır\n"
       "(durumu haftası olur); ligdekinden farklı bir sonuç çakışma olarak\n"
       "listelenir ve ligdeki kalır. Dosyada iki kez geçen bir maçın ilk satırı\n"
       "kullanılır, ikincisi listelenir.\n"
       "  --force      çakışan sonuçların yerine dosyadakileri yazar\n"
       "  --encoding E dosyanın kodlaması: utf-8 (öntanımlı) ya da cp1254\n"
       "Eşleşmeler, tahminler ve takım dosyası hiç değişmez. Çıkış durumu: her şey\n"
       "uygulandıysa 0, çakışma, ligde bulunmayan ya da iki kez geçen maç kaldıysa\n"
       "1, hata 2.\n"},
      {"odds",
       "Kullanım: balkovan-lig odds LİG [--week N] [--model results|strengths]\n"
       "Oynanmamış her maçın (yalnızca tahmini girilmiş maç da oynanmamıştır) ev\n"
       "sahibi galibiyeti, beraberlik ve konuk galibiyeti olasılığını (yüzde,\n"
       "toplamı 100) ve iki tarafın beklenen gollerini verir.\n"
       "  --week N      N. haftanın bütün maçları, o haftadan önceki durumla: model\n"
       "                yalnızca önceki haftaların maçlarına uydurulur; oynanmış\n"
       "                maçların sonucu yanında yazar\n"
       "  --model M     results (öntanımlı): oynanmış maçlara uydurulan gol modeli\n"
       "                (Poisson, ev sahibi avantajı, her takımın hücum ve savunma\n"
       "                gücü, Dixon-Coles düşük skor düzeltmesi, gerçek liglerden\n"
       "                seçilmiş ön değerlerle; hiç maç oynanmamışsa tipik bir\n"
       "                ligin oranları); strengths: programın otomatik sonuç\n"
       "                kuralı\n"},
  };
  return help;
}

// The options each command takes, and whether each needs a value.
const std::map<std::string, std::map<std::string, bool>>& CommandOptions() {
  // Parse uses this table twice: while scanning, to learn whether an option's name needs a value
  // under some command, and at the end, to check the options against the actual command. The first
  // use goes by the name alone, so an option shared by several commands, like --week or --model,
  // has to need a value in all of them or in none.
  static const std::map<std::string, std::map<std::string, bool>> options = {
      {"leagues", {{"--check", false}}},
      {"teams", {}},
      {"table", {{"--week", true}, {"--predictions", false}, {"--tiebreak", true}}},
      {"fixture", {}},
      {"week", {}},
      {"forecast",
       {{"--seasons", true},
        {"--seed", true},
        {"--threads", true},
        {"--tiebreak", true},
        {"--model", true},
        {"--places", false},
        {"--promoted", true},
        {"--relegated", true}}},
      {"odds", {{"--week", true}, {"--model", true}}},
      {"import", {{"--title", true}, {"--file", true}, {"--encoding", true}}},
      {"update", {{"--force", false}, {"--encoding", true}}},
  };
  return options;
}

// Arguments other than the options: how many each command takes.
const std::map<std::string, std::size_t>& CommandArguments() {
  // Has to hold the same commands as CommandOptions: Parse accepts a command by finding it there
  // and then calls at() here, which throws std::out_of_range for a name this table lacks.
  static const std::map<std::string, std::size_t> arguments = {
      {"leagues", 0},  {"teams", 1}, {"table", 1},  {"fixture", 1}, {"week", 2},
      {"forecast", 1}, {"odds", 1},  {"import", 1}, {"update", 2},
  };
  return arguments;
}

// A whole number in min..max written in decimal digits alone.
std::uint64_t ParseNumber(const std::string& what, const std::string& text, std::uint64_t min,
                          std::uint64_t max) {
  // Stays 0 when from_chars reports an overflow. For --seed, where 0 is allowed, it is therefore
  // the test of result.ec that refuses 18446744073709551616, one more than the largest value, and
  // not the range test.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  // Refuses an empty text, signs, spaces and trailing letters, so "+5", " 5" and "5x" all fail.
  // Leading zeros are accepted: "007" is 7.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const auto result = std::from_chars(text.data(), end, value);
  if (!digits || result.ec != std::errc() || result.ptr != end || value < min || value > max) {
    // The message names both bounds and repeats the text as given: "--threads 0" is answered with
    // 1 and 1024 as the limits and "0" in quotes.
    throw ToolError(what + " " + std::to_string(min) + " ile " + std::to_string(max) +
                    " arasında bir tam sayı olmalı: \"" + text + "\"");
  }
  return value;
}

// What Parse makes of the arguments. When it returns with neither help nor version set, command is
// a known one, arguments has exactly the number CommandArguments asks for, and options holds only
// names that command takes. With help or version set none of this has been checked: command may be
// empty or unknown, and options is empty.
struct CommandLine {
  std::optional<std::string> dir;
  Format format = Format::Text;
  bool help = false;
  bool version = false;
  std::string command;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // option -> value ("" for a flag)
};

// Works in two passes, because options may stand before the command. The scan settles the general
// options at once and collects the others in pending; once the command is known, pending is
// checked against its table. In "--week 5 table 2" the scan takes "5" as the value of --week,
// "table" as the command and "2" as its argument, and only then finds that table does take --week.
// Throws ToolError at the first thing it cannot accept.
CommandLine Parse(const std::vector<std::string>& args) {
  CommandLine line;
  // Command options in the order given, with no value where none was found. An empty value, as in
  // "--title=", is kept apart from a missing one.
  std::vector<std::pair<std::string, std::optional<std::string>>> pending;  // command options
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A copy, since an argument of the form --name=value is cut down to its name further on.
    std::string arg = args[i];
    // Everything that is not a long option lands here: the command, its arguments, -h and -V, and
    // whatever follows a bare "--". A lone "-" does too, being shorter than two characters, and is
    // kept as an argument; import and update use it for standard input.
    if (optionsEnd || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (!optionsEnd && arg == "-h") {
        line.help = true;
      } else if (!optionsEnd && arg == "-V") {
        line.version = true;
      } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-' &&
                 arg.find_first_not_of("0123456789", 1) != std::string::npos) {
        // A negative number such as "-1" is no option but an argument, which
        // is then refused as a wrong league or week.
        throw ToolError("bilinmeyen seçenek: " + arg);
      } else if (line.command.empty()) {
        // The first plain word is the command, wherever it stands among the options; later ones
        // are its arguments. After "--" this still holds, so the command itself may follow it.
        line.command = arg;
      } else {
        line.arguments.push_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      // From here on nothing is read as an option, which lets a league or a file whose name begins
      // with a dash be given as an argument.
      optionsEnd = true;
      continue;
    }
    std::optional<std::string> value;
    // Only the first '=' separates name and value: "--title=A=B" gives the title "A=B".
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
    }
    // The value written after '=' if there is one, else the next argument, whatever it looks like.
    // Taking the next argument moves i forward, so the loop does not see it again; call it at most
    // once for an option.
    const auto takeValue = [&]() -> std::string {
      if (value) return *value;
      if (i + 1 >= args.size()) throw ToolError(arg + " bir değer ister");
      return args[++i];
    };
    if (arg == "--help") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--dir") {
      // The general options are not checked for repetition as the command options are: the last
      // --dir or --format given is the one that counts.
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
        // The command may not have been read yet, so all commands are asked. An option that needs
        // a value under one of them takes the next argument; a flag, or a name no command knows,
        // leaves that argument to be read on its own. Without this the "5" of "--week 5 table 2"
        // would become the command.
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
  // Returns before any check of the command, so that "forecast --help" works without a league.
  // Errors found during the scan, such as an unknown format, have been thrown by then even if help
  // was asked for.
  if (line.help || line.version) return line;
  if (line.command.empty()) throw ToolError("komut eksik (balkovan-lig --help)");
  const auto options = CommandOptions().find(line.command);
  if (options == CommandOptions().end()) {
    throw ToolError("bilinmeyen komut: \"" + line.command + "\" (balkovan-lig --help)");
  }
  for (const auto& [name, value] : pending) {
    // Only the chosen command's own options count here: --week given to teams is refused although
    // table and odds take it.
    const auto option = options->second.find(name);
    if (option == options->second.end()) {
      throw ToolError(line.command + " komutunun böyle bir seçeneği yok: " + name);
    }
    // Reached without a value when the option was the last argument, as in "table 2 --week". The
    // opposite case, a value for a flag, can only come from '=', as in "--force=1", because the
    // scan never takes the next argument for a flag.
    if (option->second && !value) throw ToolError(name + " bir değer ister");
    if (!option->second && value) throw ToolError(name + " değer almaz");
    if (line.options.count(name) != 0) throw ToolError(name + " iki kez verildi");
    line.options[name] = value.value_or("");
  }
  // Checked after the options, so a misspelt option is reported before a wrong number of
  // arguments.
  const std::size_t wanted = CommandArguments().at(line.command);
  if (line.arguments.size() != wanted) {
    throw ToolError(
        line.command + " komutu " +
        (wanted == 0 ? std::string("argüman almaz") : std::to_string(wanted) + " argüman ister") +
        " (balkovan-lig " + line.command + " --help)");
  }
  return line;
}

// The value of a command option of the line ("" for a flag), none when it
// was not given.
std::optional<std::string> OptionOf(const CommandLine& line, const char* name) {
  const auto found = line.options.find(name);
  if (found == line.options.end()) return std::nullopt;
  return found->second;
}

// The working directory's full name, for a message.
std::string CurrentFolder() {
  // The needed length is not known beforehand: getcwd fails with ERANGE while the buffer is too
  // small, and the buffer doubles until the name fits. After another failure, such as a directory
  // that has been removed, "." stands in, since the name is only used for display.
  std::vector<char> name(4096);
  while (::getcwd(name.data(), name.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    name.resize(name.size() * 2);
  }
  return name.data();
}

// What a command gives besides its output: its exit status, and lines for
// stderr (warnings of a command that succeeded).
struct Outcome {
  // Either 0 or 1 here: 1 means the command ran but left something to look at, orphan files for
  // leagues --check or results not applied for update. Failures do not use this field; they are
  // thrown.
  int status = 0;
  std::vector<std::string> warnings;
};

// The commands over the data folder, which is the working directory by now.
// What they print goes to write, once everything is read and computed.
Outcome ExecuteInFolder(const CommandLine& line, const std::optional<Season>& season,
                        const ForecastOptions& forecast, const Writer& write) {
  // Import and update come first and return before the registry is read here. Both dereference
  // season, which Execute fills for exactly these two commands; a new command that works from a
  // season file has to be added to that condition as well.
  Outcome outcome;
  if (line.command == "import") {
    const ImportOptions options{OptionOf(line, "--title"), OptionOf(line, "--file")};
    Render(ImportSeason(*season, line.arguments[0], options, outcome.warnings), line.format, write);
    return outcome;
  }
  if (line.command == "update") {
    const UpdateOutcome update =
        UpdateFromSeason(line.arguments[0], *season, OptionOf(line, "--force").has_value());
    Render(update.report, line.format, write);
    // A report is still written when some results were not applied; the exit status alone tells a
    // script that something is left over.
    outcome.status = update.allApplied ? 0 : 1;
    outcome.warnings = update.warnings;
    return outcome;
  }

  // Read for the remaining commands. If the registry does not exist, the MissingFileError passes
  // through to Execute, which replaces it with a message saying where the file was looked for.
  const std::vector<LeagueRecord> registry = ReadRegistry();
  if (line.command == "leagues") {
    if (OptionOf(line, "--check")) {
      // Looks at the folder that is the working directory by now; the full name of that folder
      // goes into the report. An empty list of rows means nothing was found and gives status 0.
      const Report orphans = OrphanFilesReport(registry, CurrentFolder());
      Render(orphans, line.format, write);
      outcome.status = orphans.rows.empty() ? 0 : 1;
      return outcome;
    }
    Render(LeaguesReport(registry), line.format, write);
    return outcome;
  }
  // All the commands below work on one league, so the first argument is resolved and the league
  // loaded here once.
  const LeagueData league = LoadLeague(registry, FindLeague(registry, line.arguments[0]));
  // Without --tiebreak, the rule the standings window keeps for the league
  // (NAME.KUR); a file that cannot be read is a failure, as in the window.
  ForecastOptions ranked = forecast;
  // Only table and forecast put teams in order, so only they read the league's rule; an unreadable
  // rule file does not stop teams, fixture, week or odds. When --tiebreak was given, the rule
  // Execute set in forecast is kept and the file is not consulted.
  const bool ranks = line.command == "table" || line.command == "forecast";
  if (ranks && !OptionOf(line, "--tiebreak"))
    ranked.rule = LeagueTieBreak(Trim(league.League.DataFileName));
  // A week's range is the league's.
  std::optional<int> week;
  if (line.command == "week") {
    // The week command has its week as second argument, table and odds as an option. Both go
    // through WeekOf, which needs the loaded league; this is why a wrong week is found only now
    // and not in Execute with the other numbers. With neither given, week stays empty, meaning no
    // particular week was asked for.
    week = WeekOf(league, line.arguments[1]);
  } else if (const auto text = OptionOf(line, "--week")) {
    week = WeekOf(league, *text);
  }
  const bool fixture = line.command == "fixture" || line.command == "week";
  // As CSV or JSON the fixture is written by functions of its own, not through Render, because
  // these two formats are the season files import reads back. Text and HTML take the common way
  // through a Report.
  if (fixture && line.format == Format::Csv) {
    FixtureCsv(league, week, write);
    return outcome;
  }
  if (fixture && line.format == Format::Json) {
    FixtureJson(league, week, write);
    return outcome;
  }
  Report report;
  if (line.command == "teams") {
    report = TeamsReport(league);
  } else if (line.command == "table") {
    report = TableReport(league, OptionOf(line, "--predictions").has_value(), week, ranked.rule);
  } else if (fixture) {
    report = FixtureReport(league, week, line.format == Format::Html);
  } else if (line.command == "odds") {
    report = OddsReport(league, week, forecast.model);
  } else {
    // What is left is forecast, since Parse lets through only the commands of CommandOptions. A
    // new command that works on a league needs a branch above, or it would be answered with a
    // forecast.
    report = ForecastReport(league, ranked);
  }
  Render(report, line.format, write);
  return outcome;
}

// The program's own data folder, which the launcher starts it in.
constexpr const char* kProgramFolder = "BalkovanZev";

// Runs a parsed line that asks for neither help nor version. dataFolder and homeFolder may be null
// or empty, and both then count as not set. The steps keep an order: option values, season file,
// choice of folder, chdir, command. The working directory belongs to the whole process and is not
// put back, so a relative name used after this call is looked up in the data folder.
Outcome Execute(const CommandLine& line, const char* dataFolder, const char* homeFolder,
                const Writer& write) {
  // The numbers and names of the options are checked before any file is read.
  ForecastOptions forecast;
  if (const auto text = OptionOf(line, "--seasons")) {
    // The bounds are checked on the unsigned value before the cast, so the narrower type holds
    // every number that gets through. The same goes for --threads, --promoted and --relegated.
    forecast.seasons = static_cast<std::int64_t>(ParseNumber("--seasons", *text, 1, 10000000));
  }
  if (const auto text = OptionOf(line, "--threads")) {
    forecast.threads = static_cast<int>(ParseNumber("--threads", *text, 1, 1024));
  }
  if (const auto text = OptionOf(line, "--seed")) {
    // Every 64-bit value is a valid seed, 0 included, so no value could stand for "not given";
    // whether the option is present decides that.
    forecast.seed = ParseNumber("--seed", *text, 0, UINT64_MAX);
  } else if (line.command == "forecast") {
    // Two draws make up the 64 bits, the first shifted into the upper half. Other commands use no
    // seed and so do not touch the random device.
    std::random_device device;
    forecast.seed = (std::uint64_t{device()} << 32) | device();
  }
  if (const auto text = OptionOf(line, "--promoted")) {
    forecast.promoted = static_cast<int>(ParseNumber("--promoted", *text, 0, 10000));
  }
  if (const auto text = OptionOf(line, "--relegated")) {
    forecast.relegated = static_cast<int>(ParseNumber("--relegated", *text, 0, 10000));
  }
  forecast.places = OptionOf(line, "--places").has_value();
  if (const auto text = OptionOf(line, "--tiebreak")) {
    // "goals" sets nothing and leaves the rule ForecastOptions starts with. ExecuteInFolder tells
    // an explicit "goals" from no option at all by asking for --tiebreak again, not by looking at
    // the rule.
    if (*text == TieBreakName(TieBreak::HeadToHead)) {
      forecast.rule = TieBreak::HeadToHead;
    } else if (*text != TieBreakName(TieBreak::Goals)) {
      throw ToolError("--tiebreak goals ya da head-to-head olmalı: \"" + *text + "\"");
    }
  }
  if (const auto text = OptionOf(line, "--model")) {
    if (*text != "results" && *text != "strengths")
      throw ToolError("bilinmeyen model: \"" + *text + "\" (results ya da strengths)");
    // Only the two accepted names get this far, so whatever is not the key of Results is
    // strengths.
    forecast.model =
        *text == ModelKey(MatchModel::Results) ? MatchModel::Results : MatchModel::Strengths;
  }
  // A season file is named as the user sees it from where the tool was
  // started, so it is read before the data folder becomes the working one.
  const bool import = line.command == "import";
  SeasonEncoding encoding = SeasonEncoding::Utf8;
  if (const auto text = OptionOf(line, "--encoding")) {
    if (*text == "cp1254") {
      encoding = SeasonEncoding::Cp1254;
    } else if (*text != "utf-8") {
      throw ToolError("--encoding utf-8 ya da cp1254 olmalı: " + Quoted(*text));
    }
  }
  std::optional<Season> season;
  if (import || line.command == "update") {
    // The file is import's only argument but update's second, after the league. A bad season file
    // thus fails here, before a folder is made or entered.
    season = ReadSeason(line.arguments[import ? 0 : 1], encoding);
  }

  // The folder of the files: --dir, else BALKOVAN_DATA as the launcher takes
  // it (set and not empty), else the working directory when it holds a
  // registry, else the launcher's folder ~/BalkovanZev, so that the tool
  // reads and imports into the program's data from anywhere.
  const bool fromEnvironment = !line.dir && dataFolder != nullptr && *dataFolder != '\0';
  // LeagueRegistryExists comes last in the condition, so the registry is looked for only when
  // neither --dir nor the environment has settled the folder. It has to be asked before the chdir,
  // while the working directory is still the one the tool was started in.
  const bool fromHome = !line.dir && !fromEnvironment && homeFolder != nullptr &&
                        *homeFolder != '\0' && !LeagueRegistryExists();
  // Empty when the tool stays where it is: either the working directory holds a registry, or no
  // folder could be named at all. At most one of the two flags is true, and neither is when --dir
  // was given.
  const std::optional<std::string> folder =
      line.dir          ? line.dir
      : fromEnvironment ? std::optional<std::string>(dataFolder)
      : fromHome        ? std::optional<std::string>(std::string(homeFolder) + "/" + kProgramFolder)
                        : std::nullopt;
  // The folder named in a message, with its word: "klasörü", "klasöründe".
  const auto named = [&](const std::string& name, const char* word) {
    // Says where the folder's name came from when the user did not type it. For "/x" and the word
    // "klasörü" the three results are: BALKOVAN_DATA klasörü ("/x"), programın klasörü ("/x"), and
    // "/x" klasörü.
    if (fromEnvironment) return "BALKOVAN_DATA " + std::string(word) + " (" + Quoted(name) + ")";
    if (fromHome) return "programın " + std::string(word) + " (" + Quoted(name) + ")";
    return Quoted(name) + " " + word;
  };
  // Where a missing registry was looked for.
  const auto notFound = [&](const std::string& where) {
    // With the home folder chosen, the working directory was tried first, so the message names
    // both places; otherwise there was only one.
    return ToolError(Quoted(kRegistryFileName) + " dosyası " +
                     (fromHome ? "çalışılan klasörde yok, " + named(where, "klasöründe") + " de"
                               : named(where, "klasöründe")) +
                     " bulunamadı (başka bir klasör için --dir KLASÖR)");
  };
  if (fromHome && !import && ::access(folder->c_str(), F_OK) != 0 && errno == ENOENT) {
    // A missing home folder means there is no registry yet, which says more to the user than a
    // failed chdir. Only ENOENT is treated so; any other reason is left for chdir to meet and
    // report.
    throw notFound(*folder);
  }
  // An import makes the program's folder as the launcher does.
  if (fromHome && import && ::mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST) {
    // EEXIST is no failure, because the folder is usually there from before. If the name belongs
    // to something other than a folder, the chdir below fails and reports it.
    throw ToolError(named(*folder, "klasörü") + " yapılamadı: " + SystemReason(errno));
  }
  // From here on the names of registry, team and match files are relative to the data folder.
  if (folder && ::chdir(folder->c_str()) != 0) {
    throw ToolError(named(*folder, "klasörü") + " açılamadı: " + SystemReason(errno));
  }
  try {
    return ExecuteInFolder(line, season, forecast, write);
  } catch (const MissingFileError& missing) {
    // Only a missing registry is reworded. When another file is missing, the original exception
    // goes on and MessageOf words it with that file's name.
    if (missing.File() != kRegistryFileName) throw;
    throw notFound(CurrentFolder());
  }
}

// The whole message of a failure, as bytes: what() would end at a NUL.
std::string MessageOf(const std::exception& error) {
  // Each kind of failure gives its text in its own way, so the dynamic type is tried case by case:
  // the tool's own errors first, then those of the file layer, then the standard library's. what()
  // is the last resort for all others.
  if (const auto* tool = dynamic_cast<const ToolError*>(&error)) return tool->Message();
  if (const auto* saved = dynamic_cast<const ChangeNotDurable*>(&error)) {
    std::string message = saved->Message();
    // The text is wanted on one line: carriage returns become spaces here, and Run passes the
    // whole result through Escaped.
    std::replace(message.begin(), message.end(), '\r', ' ');
    return message;
  }
  if (const auto* file = dynamic_cast<const FileError*>(&error)) {
    return Quoted(file->File()) + ": " + TurkishReason(file->Reason());
  }
  // The errors of the standard library, in the system's words.
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    return SystemReason(system->code().value());
  }
  // Memory running out is worded like the system error ENOMEM, so it reads like the other system
  // failures.
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return SystemReason(ENOMEM);
  return error.what();
}

}  // namespace

// Does the whole job for one command line, handing output to write in pieces and leaving the
// stderr text in err. Returns 0 or 1 from a command that ran, or kFailedStatus when an exception
// derived from std::exception was caught; any other exception passes through to the caller.
int Run(const std::vector<std::string>& args, const Writer& write, std::string& err,
        const char* dataFolder, const char* homeFolder) {
  err.clear();
  try {
    const CommandLine line = Parse(args);
    if (line.version) {
      // Version is asked before help, so a line with both prints the version.
      write(std::string(kToolName) + " (BALKOVAN ZEV) " + kToolVersion + "\n");
      return 0;
    }
    if (line.help) {
      const auto help = CommandHelp().find(line.command);
      // "table --help" prints that command's text. A plain --help looks up the empty name, finds
      // nothing and gets the general usage, as does an unknown command.
      write(help != CommandHelp().end() ? help->second : kUsage);
      return 0;
    }
    const Outcome outcome = Execute(line, dataFolder, homeFolder, write);
    for (const std::string& warning : outcome.warnings) {
      // One line for each warning, prefixed with the tool's name. Warnings are added only after
      // Execute has returned, so err holds either warnings or a single failure line, not both.
      err += std::string(kToolName) + ": " + Printable(warning) + "\n";
    }
    return outcome.status;
  } catch (const std::exception& error) {
    // One line, and nothing a terminal would act on: names in the message
    // come from the command line and from files that another program may
    // have written.
    err = std::string(kToolName) + ": " + Escaped(MessageOf(error)) + "\n";
    return kFailedStatus;
  }
}

// The same job with the output collected in a string. The lambda holds a reference to out and is
// used only during the call. Status 1 keeps the output, as it marks a finished command; only
// kFailedStatus empties it, so a caller does not see half a table.
int Run(const std::vector<std::string>& args, std::string& out, std::string& err,
        const char* dataFolder, const char* homeFolder) {
  out.clear();
  const int status = Run(
      args, [&out](std::string_view piece) { out.append(piece); }, err, dataFolder, homeFolder);
  // A failure comes before anything is printed; what was is not the output.
  if (status == kFailedStatus) out.clear();
  return status;
}

}  // namespace bz::lig
