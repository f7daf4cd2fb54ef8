#include "data/replace.h"

#include "data/files.h"

namespace bz {

namespace {

// Removes the temporary file after a failure. renamed is set when it already
// carries the target's name. Returns what the user must be told when it
// cannot be removed; empty otherwise.
std::string RemoveTemp(bool replacing, bool& renamed) {
  try {
    const bool tempLeft = FileExists(kTempFileName);
    renamed = replacing && !tempLeft;
    if (tempLeft) DeleteFile(kTempFileName);
  } catch (const FileError& error) {
    return "\"" + std::string(kTempFileName) + "\" geçici dosyası silinemedi (" + error.Reason() +
           "); bir sonraki silme işlemi önce onu kaldırır.";
  }
  return {};
}

}  // namespace

namespace {

// Writes the temporary file through fill, flushes and closes it, and puts it
// in place through commit. On a failure the temporary file is removed
// (unless commit has given it the target's name already) and the error
// propagates, with the clean-up's own failure added to it.
void ThroughTemp(int recordLength, const std::function<void(RecordFile& temp)>& fill,
                 const std::function<void()>& commit, bool& renamed) {
  renamed = false;
  if (FileExists(kTempFileName)) DeleteFile(kTempFileName);
  RecordFile temp;
  bool committing = false;
  try {
    temp.Open(kTempFileName, recordLength);
    fill(temp);
    temp.Sync();
    temp.Close();
    committing = true;
    commit();
    renamed = true;
  } catch (const FileError& error) {
    temp.CloseQuietly();
    // The commit fails after it has given the name only when flushing the
    // folder fails, and the temporary name is gone then. The first failure
    // is the one to report, with the clean-up's own failure added.
    const std::string note = RemoveTemp(committing, renamed);
    if (note.empty()) throw;
    throw FileError(error.File(), error.Reason() + "\r" + note);
  } catch (...) {
    temp.CloseQuietly();
    RemoveTemp(committing, renamed);
    throw;
  }
}

}  // namespace

void ReplaceThroughTemp(const std::string& target, int recordLength,
                        const std::function<void(RecordFile& temp)>& fill, bool& renamed) {
  ThroughTemp(
      recordLength, fill, [&target] { ReplaceFile(kTempFileName, target); }, renamed);
}

bool CreateThroughTemp(const std::string& target, int recordLength,
                       const std::function<void(RecordFile& temp)>& fill) {
  bool created = false;
  bool renamed = false;
  ThroughTemp(
      recordLength, fill,
      [&] {
        created = PublishFile(kTempFileName, target);
        if (!created) DeleteFile(kTempFileName);
      },
      renamed);
  return created;
}

}  // namespace bz
