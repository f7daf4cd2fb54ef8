#pragma once
// Putting a rewritten file in place of an original without ever deleting the
// original first: the new records go to "BALKOVAN.TMP", which is flushed to
// disk and then renamed over the original in one step.

#include <functional>
#include <string>

#include "platform/files/record_file.h"

namespace bz {

// Removes a stale "BALKOVAN.TMP", opens it afresh with the record length, lets
// fill write the new records into it, flushes and closes it, and renames it
// over target. renamed tells whether the rename has happened, also when a
// later step fails. On any failure the temporary file is removed (unless it
// already carries the target's name) and the FileError propagates; the
// original is untouched until the rename.
void ReplaceThroughTemp(const std::string& target, int recordLength,
                        const std::function<void(RecordFile& temp)>& fill, bool& renamed);

// The same for a file that does not exist yet: the flushed temporary file
// gets the target's name in one step that replaces nothing (PublishFile), so
// the name never carries a part of the file. False, and nothing made, when
// something carries the name by then.
bool CreateThroughTemp(const std::string& target, int recordLength,
                       const std::function<void(RecordFile& temp)>& fill);

}  // namespace bz
