#include "data/small_file.h"

#include <cstddef>
#include <span>
#include <vector>

#include "data/replace.h"
#include "platform/files/folder_lock.h"
#include "platform/files/record_file.h"

namespace bz {

std::optional<std::string> ReadSmallFile(const std::string& name, std::int64_t maxBytes) {
  RecordFile file;
  if (!file.OpenExisting(name, 1)) return std::nullopt;
  const std::int64_t length = file.Length();
  if (length > maxBytes) return std::nullopt;
  std::vector<std::byte> bytes(static_cast<std::size_t>(length));
  if (length > 0) file.ReadRange(1, length, bytes);
  file.Close();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void SaveSmallFile(const std::string& name, std::string_view contents) {
  const auto fill = [contents](RecordFile& temp) {
    if (!contents.empty()) temp.WriteRange(1, std::as_bytes(std::span(contents)));
  };
  FolderWriteLock lock;
  // Under the lock nobody else makes the file between the look and the
  // write; a file that appeared before the lock is replaced.
  if (!FileExists(name) && CreateThroughTemp(name, 1, fill)) return;
  bool renamed = false;
  ReplaceThroughTemp(name, 1, fill, renamed);
}

}  // namespace bz
