#include "data/replace.h"

#include "data/files.h"

namespace bz {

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
  } catch (...) {
    temp.Close();
    // ReplaceFile fails after its rename only when flushing the folder fails,
    // and the temporary name is gone then. The first failure is the one to
    // report; the clean-up only tries.
    try {
      const bool tempLeft = FileExists(kTempFileName);
      renamed = replacing && !tempLeft;
      if (tempLeft) DeleteFile(kTempFileName);
    } catch (const FileError&) {
    }
    throw;
  }
}

}  // namespace bz
