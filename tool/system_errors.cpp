/*
 * Puts failed system calls into Turkish through one table of errno numbers and texts, which both
 * functions search from the top. SystemReason looks up the number; TurkishReason has only the C
 * library's wording and compares it with strerror's text for each row, so a new row serves both.
 */
#include "tool/system_errors.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace bz::lig {

namespace {

// The reasons a user of the tool meets: a wrong folder or name, rights,
// links, the disk and the limits of the system.
constexpr std::pair<int, const char*> kReasons[] = {
    {ENOENT, "böyle bir dosya ya da klasör yok"},
    {ENOTDIR, "bir klasör değil"},
    {EISDIR, "bir klasör"},
    {EACCES, "erişim izni yok"},
    {EPERM, "işleme izin verilmiyor"},
    {EROFS, "dosya sistemi yalnızca okunabilir"},
    {ELOOP, "sembolik bağlar bir döngü oluşturuyor"},
    {ENAMETOOLONG, "ad çok uzun"},
    {EIO, "giriş/çıkış hatası"},
    {ENOSPC, "aygıtta yer kalmadı"},
    {EDQUOT, "disk kotası doldu"},
    {EFBIG, "dosya çok büyük"},
    {EMFILE, "açık dosya sınırına ulaşıldı"},
    {ENFILE, "sistemin açık dosya sınırına ulaşıldı"},
    {ENOMEM, "bellek yetmedi"},
    {EAGAIN, "kaynak şu anda kullanılamıyor"},
    {EBUSY, "aygıt ya da kaynak meşgul"},
    {ENXIO, "böyle bir aygıt ya da adres yok"},
    {ENODEV, "böyle bir aygıt yok"},
    {EPIPE, "okuyan taraf kapandı"},
    {EINVAL, "geçersiz değer"},
    {ESTALE, "ağ üzerindeki dosya artık yok"},
};

}  // namespace

std::string SystemReason(int error) {
  for (const auto& [number, text] : kReasons) {
    if (number == error) return text;
  }
  // EXDEV, for example, has no row: on Linux it gives "Invalid cross-device link (sistem hatası
  // 18)".
  return std::string(std::strerror(error)) + " (sistem hatası " + std::to_string(error) + ")";
}

std::string TurkishReason(const std::string& systemText) {
  for (const auto& [number, text] : kReasons) {
    // The whole text must match, so a file name in front of the reason would leave it
    // untranslated.
    if (systemText == std::strerror(number)) return text;
  }
  return systemText;
}

}  // namespace bz::lig
