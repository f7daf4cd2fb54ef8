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

void ReplaceThroughTemp(const std::string& target, int recordLength,
                        const std::function<void(RecordFile& temp)>& fill, bool& renamed) {
  renamed = false;
  if (FileExists(kTempFileName)) DeleteFile(kTempFileName);
  RecordFile temp;
  bool replacing = false;
  try {
    temp.Open(kTempFileName, recordLength);
    fill(temp);
    temp.Sync();
    temp.Close();
    replacing = true;
    ReplaceFile(kTempFileName, target);
    renamed = true;
  } catch (const FileError& error) {
    temp.CloseQuietly();
    // ReplaceFile fails after its rename only when flushing the folder fails,
    // and the temporary name is gone then. The first failure is the one to
    // report, with the clean-up's own failure added.
    const std::string note = RemoveTemp(replacing, renamed);
    if (note.empty()) throw;
    throw FileError(error.File(), error.Reason() + "\r" + note);
  } catch (...) {
    temp.CloseQuietly();
    RemoveTemp(replacing, renamed);
    throw;
  }
}

}  // namespace bz
