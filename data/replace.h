#pragma once
// Putting a rewritten file in place of an original without ever deleting the
// original first: the new records go to a temporary file, which is flushed to
// disk and then renamed over the original in one step. The whole sequence
// holds the folder's write lock, so no other writer sees or takes the
// temporary name meanwhile.

#include <functional>
#include <string>

#include "platform/files/record_file.h"

namespace bz {

// The temporary name of this process's own ("BALKOVAN-<process id>.TMP"), for
// the writers whose temporary file the file formats do not name: no other
// live writer uses it, so a file left under it is a leftover of this
// process's number and may be removed.
std::string OwnTempFileName();

// Removes a leftover of the temporary name (a file, a dangling link), creates
// it afresh with the record length (never through a link), lets fill write
// the new records into it, flushes and closes it, and renames it over target.
// renamed tells whether the rename has happened, also when a later step fails
// (then the error is a ChangeNotDurable). On any other failure the temporary
// file is removed and the FileError propagates; the original is untouched
// until the rename.
void ReplaceThroughTemp(const std::string& target, int recordLength,
                        const std::function<void(RecordFile& temp)>& fill, bool& renamed,
                        const std::string& tempName = OwnTempFileName());

// The same for a file that does not exist yet: the flushed temporary file
// gets the target's name in one step that replaces nothing (PublishFile), so
// the name never carries a part of the file. False, and nothing made, when
// something carries the name by then.
bool CreateThroughTemp(const std::string& target, int recordLength,
                       const std::function<void(RecordFile& temp)>& fill,
                       const std::string& tempName = OwnTempFileName());

}  // namespace bz
