#pragma once
// Small files that hold no records, written whole: the tie-break rule of a
// league, a printable page. Written like every data file of the folder, under
// the folder's write lock and through a temporary file, so that the name
// carries the old contents or the new ones at every moment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bz {

// The contents of the file, or nullopt when nothing carries the name or the
// file is longer than maxBytes (not a file of the kind expected). A file that
// cannot be read is a FileError.
std::optional<std::string> ReadSmallFile(const std::string& name, std::int64_t maxBytes);

// Writes the contents under the folder's write lock: a new file is made whole
// under a temporary name and given its name in a step that replaces nothing,
// an existing one is replaced through a temporary file and a rename (keeping
// its permission bits and group). A failing step leaves the old file, or
// none, and is a FileError.
void SaveSmallFile(const std::string& name, std::string_view contents);

}  // namespace bz
