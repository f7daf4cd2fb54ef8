#include "data/replace.h"

#include <unistd.h>

#include "data/files.h"
#include "platform/files/folder_lock.h"

namespace bz {

std::string OwnTempFileName() { return ProcessTempFileName(::getpid()); }

namespace {

// Removes the temporary file after a failure. renamed is set when it already
// carries the target's name. Returns what the user must be told when it
// cannot be removed; empty otherwise.
std::string RemoveTemp(const std::string& tempName, bool replacing, bool& renamed) {
  try {
    const bool tempLeft = FileExists(tempName);
    renamed = replacing && !tempLeft;
    if (tempLeft) DeleteFile(tempName);
  } catch (const FileError& error) {
    // The shared name is cleared by the next delete; a name of this
    // process's own is part of no file and may simply be deleted.
    const char* after = tempName == kTempFileName
                            ? "; bir sonraki silme işlemi önce onu kaldırır."
                            : "; hiçbir kaydın parçası değildir, silinebilir.";
    return "\"" + tempName + "\" geçici dosyası silinemedi (" + error.Reason() + ")" + after;
  }
  return {};
}

// Writes the temporary file through fill, flushes and closes it, and puts it
// in place through commit, all under the folder's write lock. On a failure
// the temporary file is removed (unless commit has given it the target's name
// already) and the error propagates, with the clean-up's own failure added.
void ThroughTemp(const std::string& tempName, int recordLength,
                 const std::function<void(RecordFile& temp)>& fill,
                 const std::function<void()>& commit, bool& renamed) {
  renamed = false;
  FolderWriteLock lock;
  RemoveIfPresent(tempName);
  RecordFile temp;
  bool committing = false;
  try {
    if (!temp.OpenNew(tempName, recordLength)) throw FileError(tempName, "File exists");
    fill(temp);
    temp.Sync();
    temp.Close();
    committing = true;
    commit();
    renamed = true;
  } catch (const ChangeNotDurable&) {
    // The new file is in place; only a temporary second name may be left.
    temp.CloseQuietly();
    RemoveTemp(tempName, committing, renamed);
    renamed = true;
    throw;
  } catch (const FileError& error) {
    temp.CloseQuietly();
    const std::string note = RemoveTemp(tempName, committing, renamed);
    if (note.empty()) throw;
    throw FileError(error.File(), error.Reason() + "\r" + note);
  } catch (...) {
    temp.CloseQuietly();
    RemoveTemp(tempName, committing, renamed);
    throw;
  }
}

}  // namespace

void ReplaceThroughTemp(const std::string& target, int recordLength,
                        const std::function<void(RecordFile& temp)>& fill, bool& renamed,
                        const std::string& tempName) {
  ThroughTemp(
      tempName, recordLength, fill, [&] { ReplaceFile(tempName, target); }, renamed);
}

bool CreateThroughTemp(const std::string& target, int recordLength,
                       const std::function<void(RecordFile& temp)>& fill,
                       const std::string& tempName) {
  bool created = false;
  bool renamed = false;
  ThroughTemp(
      tempName, recordLength, fill,
      [&] {
        created = PublishFile(tempName, target);
        if (!created) DeleteFile(tempName);
      },
      renamed);
  return created;
}

}  // namespace bz
