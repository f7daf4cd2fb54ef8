/*
 * Holds the help as compile-time string literals, which a window hands to SetHelp while it builds
 * its controls, as the league editor does in Design. Nothing ties the wording to the controls, so
 * a renamed button, another key or a changed limit has to be carried into the text by hand.
 * Adjacent literals join with nothing between them: a sentence that runs on needs its blank inside
 * the quotes, and a lone \r gives an empty line.
 */
#pragma once
// The help text of each window, which F10 shows over it: what the window is
// for, its buttons and keys, and where to go next. A line break is a carriage
// return, as in every message of the program.

namespace bz::help {

// The league editor refuses an odd team count above one for its round robin types and sends the
// user to Sezon Al by name, so the caption must agree in both places. With the rest team, 17 clubs
// over two legs make 18 teams, 34 weeks and 306 records; 34 of these are byes, which leaves 272
// matches.
inline constexpr const char* kMainWindow =
    "Ana pencere: seçili ligin özeti.\r"
    "\r"
    "Ligler: kayıtlı ligleri gözden geçirin, düzeltin, silin.\r"
    "Yeni Lig: yeni bir lig kaydı açın.\r"
    "Takımlar: ligin takımlarını, forma renklerini ve güçlerini girin.\r"
    "Maçlar: maçları hafta hafta görün ve skorları girin; Fikstür ve Puan Cetveli oradan "
    "açılır.\r"
    "Bilgi: program hakkında.  Çıkış: programdan çıkın.\r"
    "Sezon Al: bir sezon dosyasından (football.json ya da CSV) yeni bir lig kurun; bulunanlar "
    "kayıttan önce gösterilir. Tek sayıda takıma, maçları bay geçmek olan BAY takımı eklenir.\r"
    "Sezonu Güncelle: seçili ligin sonuçlarını sezon dosyasının yeni bir kopyasından alın; "
    "ligdekinden farklı bir sonuç siz seçmedikçe değişmez.\r"
    "\r"
    "Tab ile düğmeden düğmeye geçin; Enter ya da Boşluk odaktaki düğmeye basar.\r"
    "İlk sezon: Yeni Lig, sonra Takımlar, sonra Maçlar ve Fikstür.";

inline constexpr const char* kStartWindow =
    "Lig seçimi.\r"
    "\r"
    "Listeden bir lig ya da gurup seçip Tamam'a basın; seçilen lig ana pencerede açılır.\r"
    "Çıkış: programdan çıkın.\r"
    "\r"
    "Oklar listede ligi seçer; Enter Tamam, Esc Çıkış; Tab ile Çıkış ve Tamam'a geçilir.";

inline constexpr const char* kAboutWindow =
    "Bilgi: programın adı, sürümü ve derleme tarihi.\r"
    "\r"
    "Kapat, Enter ya da Esc: pencereyi kapatır.";

// Kapat selects the shown league through Form_Unload, so the close box does the same; an unsaved
// new record leaves the selection alone. On such a record Sil deletes nothing and returns to the
// last stored one, if there is one.
inline constexpr const char* kLeagueEditor =
    "Lig Data: ligleri kaydetme penceresi.\r"
    "\r"
    "Ligin Adı, Dosya Adı (ligin takım ve maç dosyalarının adı bundan çıkar), Takım Sayısı "
    "ve Lig Tipi girilir.\r"
    "Oklar: ilk, önceki, sonraki ve son kayıt.\r"
    "Yeni: yeni bir lig kaydı.  Kayıtla: görünen kaydı saklar.  Sil: görünen kaydı siler.\r"
    "Kapat: pencereyi kapatır; görünen lig seçili lig olur.\r"
    "\r"
    "Tab ile alandan alana geçin; Enter ya da Boşluk odaktaki düğmeye basar.\r"
    "Sonra: ana pencerede Takımlar ile ligin takımlarını girin.";

inline constexpr const char* kTeamEditor =
    "Takımlar: ligin takımlarını adlandırma penceresi.\r"
    "\r"
    "Takımın adını ve iki forma rengini girip Kayıtla'ya basın.\r"
    "Oklar: ilk, önceki, sonraki ve son takım.\r"
    "Güç Durumu: görünen takımın kaleci, defans, orta saha ve forvet gücü.\r"
    "Sil: görünen takımı siler.  Kapat: pencereyi kapatır.\r"
    "\r"
    "Sonra: Güç Durumu ile takımların gücünü verin, ana pencerede Maçlar ile maçlara geçin.";

// The order matters to the user: strengths give the coefficients, and these give the automatic
// scores. F1 shows the stored coefficients, so changed strengths need Kayıtla first.
inline constexpr const char* kTeamStrength =
    "Takım Gücü: takımın dört bölümünün gücü, Çok Kötü'den Çok İyi'ye.\r"
    "\r"
    "Güçlerden takımın gol atma ve gol yeme katsayıları çıkar; otomatik sonuçlar bunlarla "
    "bulunur.\r"
    "Kayıtla: güçleri takım dosyasına yazar.  Kapat: Takımlar penceresine döner.\r"
    "F1: kayıtlı katsayıları gösterir.";

// The closing line gives the order for a new season: a score belongs to a pairing, so the fixture
// is built and saved before results are entered.
inline constexpr const char* kMatchEditor =
    "Maçlar: ligin maçları, hafta hafta ve maç maç.\r"
    "\r"
    "Hafta ve Maç okları: ilk, önceki, sonraki ve son hafta ya da maç.\r"
    "Takım listeleri ve gol kutuları: eşleşmeyi ve skoru seçin; Kayıtla saklar.\r"
    "Sonuç: gerçek skor.  Tahmin: tahmini skor.  Otomatik: takım güçlerinden bir skor.\r"
    "Fikstür: sezonun eşleşmeleri; Otomatik Fikstür bütün sezonu kurar.\r"
    "Liste: haftanın maçları.  Puan Cetveli: puan durumu.  Kapat: pencereyi kapatır.\r"
    "Olasılıklar: haftanın maçlarının sonuç olasılıkları.  Sezon Tahmini: takımların "
    "şampiyonluk, çıkma ve düşme olasılıkları.\r"
    "Ayrıntılar ve Sil bu sürümde kullanılmaz.\r"
    "\r"
    "Yeni bir sezonda önce Fikstür'de Otomatik Fikstür ve Kayıtla.";

// Scores are saved in two ways here: the score window writes its score to the match file itself,
// while the two reset commands take effect only with this window's Kayıtla.
inline constexpr const char* kFixtureEditor =
    "Fikstür: ligin eşleşmeleri, hafta hafta; skorlar bu pencerede görünmez.\r"
    "\r"
    "Her satır bir maç: ev sahibi ve konuk takımın adı; Enter sonraki kutuya geçer.\r"
    "Otomatik Fikstür: bütün sezonun eşleşmelerini kurar.\r"
    "Kayıtla: fikstürü maç dosyasına yazar.  Oklar: ilk, önceki, sonraki ve son hafta.\r"
    "Fikstür menüsü: Yeniden Yükle, Yer Değiştir (ev sahibi ile konuk), Haftayı Boşalt.\r"
    "Skor menüsü ya da satıra çift tıklama: seçili maçın sonucunu ya da tahminini girme "
    "penceresi (kayıtlı fikstürde); Sonuçları ve Tahminleri Sıfırla haftanın skorlarını "
    "Kayıtla ile siler.\r"
    "Kapat: pencereyi kapatır.\r"
    "\r"
    "Skorlar Maçlar penceresinde ve Liste'de görünür; Puan Cetveli de oradan açılır.";

// From the first box it takes three Enters to store a score: to the second box, to Kayıtla, and to
// press it.
inline constexpr const char* kScoreWindow =
    "Maç skoru: fikstürdeki bir maçın sonucu ya da tahmini.\r"
    "\r"
    "İki kutuya iki takımın gollerini yazın; Enter sonraki kutuya, sonra Kayıtla'ya geçer, "
    "bir Enter daha kaydeder.\r"
    "Sonuç: gerçek skor.  Tahmin: tahmini skor.\r"
    "Kayıtla: skoru maç dosyasına yazar.  Kapat: pencereyi kapatır.";

// A is both the key that changes the tie rule and the heading for goals scored. If two teams are
// level on points, genel averaj favours the better overall averaj, but ikili averaj favours the
// one that won both their matches.
inline constexpr const char* kStandings =
    "Puan Cetveli: oynanmış maçların puan durumu; Maçlar penceresinde Tahmin seçiliyse maç "
    "tahminlerinden.\r"
    "\r"
    "Galibiyet 3, beraberlik 1 puan. Puanı eşit takımlar ligin kuralıyla sıralanır, "
    "başlıkta yazar:\r"
    "  genel averaj: averajı, sonra attığı gol fazla olan önde;\r"
    "  ikili averaj: önce yalnız aralarındaki maçların puanı, averajı ve golü, sonra genel "
    "averaj.\r"
    "A: kuralı değiştirir; lig için saklanır.\r"
    "O: oynanan, G: galibiyet, B: beraberlik, M: mağlubiyet, A: atılan gol, Y: yenilen gol, "
    "P: puan.\r"
    "Page Down, Page Up ve fare tekerleği: pencereye sığmayan cetveli kaydırır.\r"
    "Esc: Maçlar penceresine döner.";

// The limit counts teams that have played, and exactly 128 still uses results; strengths take over
// at 129. Results from the chosen week onwards stay out, so an old week shows the odds from before
// its first match.
inline constexpr const char* kOdds =
    "Olasılıklar: Maçlar penceresindeki haftanın maçları; her maç için ev sahibinin "
    "kazanma, beraberlik ve konuğun kazanma olasılığı (yüzde) ve iki takımın beklenen golü; "
    "oynanmış bir maçın sonucu yanında.\r"
    "\r"
    "Olasılıklar, o haftadan önce oynanmış maçların sonuçlarından, haftanın başında "
    "durdukları gibi bulunur; hiç maç oynanmamışsa tipik bir ligin ev sahibi, beraberlik ve "
    "konuk oranlarıdır. 128'den çok takımın maç oynadığı ligde takım güçlerinden bulunur; "
    "hangisi olduğu başlıkta yazar.\r"
    "Page Down, Page Up ve fare tekerleği: pencereye sığmayan tabloyu kaydırır.\r"
    "Y: tabloyu yazdırılabilir bir sayfa (HTML) olarak veri klasörüne yazar.\r"
    "Esc: Maçlar penceresine döner.";

// One run of the 10.000 weighs 0.01 percent, so a team that finishes first in 2.500 of them shows
// 25. Esc is named twice because it stops a running forecast and also leaves the finished table.
inline constexpr const char* kForecast =
    "Sezon Tahmini: ligin kalan maçları 10.000 kez oynanır; her takımın şampiyonluk, çıkma (ilk "
    "sıra) ve düşme (son üç sıra) olasılığı (yüzde) ve beklenen puanı.\r"
    "\r"
    "Puanı eşit takımlar Puan Cetveli'nde seçilen kuralla sıralanır. Başlıktaki tohumla "
    "balkovan-lig forecast aynı sonucu verir.\r"
    "Oynanırken çubuk ne kadarının bittiğini gösterir; Esc durdurur ve pencereyi kapatır.\r"
    "Page Down, Page Up ve fare tekerleği: pencereye sığmayan tabloyu kaydırır.\r"
    "Y: tabloyu yazdırılabilir bir sayfa (HTML) olarak veri klasörüne yazar.\r"
    "Esc: Maçlar penceresine döner.";

// Page Down and Page Up change the week here, while in the standings, odds and forecast windows
// they scroll.
inline constexpr const char* kMatchList =
    "Maç Listesi: bir haftanın maçları ve skorları.\r"
    "\r"
    "Aşağı ok, Page Down, Boşluk, Enter ya da tıklama: sonraki hafta.\r"
    "Yukarı ok, Page Up: önceki hafta.  Home: ilk hafta.  End: son hafta.\r"
    "Esc: Maçlar penceresine döner.";

}  // namespace bz::help
