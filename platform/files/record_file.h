#pragma once
// Fixed-length record files in the working directory, and the few file-system
// operations the program needs. Every failure throws FileError, which names the
// file and the system's reason; the forms layer shows it to the user.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace bz {

class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason);
  const std::string& File() const { return file_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// A change that has landed (the new file carries its name, whole) but whose
// last step failed (flushing the folder, removing a temporary second name):
// it is there now, and may not survive a power cut. Reason() is the system's.
class ChangeNotDurable : public FileError {
 public:
  using FileError::FileError;
  // What the user is told: that the change was saved, and what may happen.
  std::string Message() const;
};

// The reason every write through a symbolic link is refused with: data files
// are written only as plain files of the folder itself.
inline constexpr const char* kLinkRefusal =
    "Bu ad bir sembolik bağlantı (başka bir yerdeki dosyayı gösteriyor); bağlantı üzerinden "
    "kayıt yapılmaz.";

namespace detail {
struct WriteUndo;
}  // namespace detail

// A file opened for random access by record, read and write. Opening creates a
// missing file. The handle closes itself when destroyed. Reads and writes go
// straight to the file, so a record written through one handle is seen by every
// later read through another.
//
// A file that exists but cannot be opened for writing (no permission, a
// read-only medium) is opened for reading: reads work, and every write is
// refused with the reason the open for writing failed. A symbolic link is
// never written through: a link to a file opens for reading only, and a link
// to nothing is refused (nothing is created at its target).
//
// Every write holds the folder's write lock (FolderWriteLock) while it runs.
//
// A write that fails part-way puts back what it covered and gives back what it
// added, so the file holds its old bytes. When even that fails the error says
// so, and the next operation on that file, through any handle of this program,
// first tries the undo again: it works on a whole file or fails.
//
// A handle follows its name: when the file was replaced by another one under
// the same name (a rewrite through a temporary file and a rename, by this
// handle's owner or anyone else), the next operation reopens the name first,
// so every handle sees the file that now carries it. While the name is missing
// (between a delete and a rename) the handle keeps the file it has.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const std::string& name, int recordLength) { Open(name, recordLength); }
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void Open(const std::string& name, int recordLength);
  // Opens a file that exists; false, and nothing opened or created, when
  // nothing carries the name.
  bool OpenExisting(const std::string& name, int recordLength);
  // Creates the file and opens it; false, and nothing opened, when something of
  // that name exists already.
  bool OpenNew(const std::string& name, int recordLength);
  // Closes the handle; an error the system reports for the close is a
  // FileError (the handle is closed all the same). A closed handle refuses
  // reads and writes with a FileError.
  void Close();
  // Closes without reporting anything, for clean-up after another failure.
  void CloseQuietly() noexcept;
  bool IsOpen() const { return fd_ >= 0; }
  // The file could be opened for reading only.
  bool ReadOnly() const { return readOnly_; }
  // Throws the FileError every write of a read-only handle gets.
  void RequireWritable() const;
  const std::string& Name() const { return name_; }
  int RecordLength() const { return recordLength_; }

  // Length of the file in bytes.
  std::int64_t Length() const;
  // Length / record length, to the nearest whole number, halves to the even one.
  std::int64_t RecordCount() const;

  // Reads record n (1-based) into out (record length bytes). Bytes beyond the
  // end of the file read as zero; a record number below 1 is a FileError.
  void Read(std::int64_t n, std::span<std::byte> out) const;
  // Reads count records from record n on in one go (count x record length
  // bytes); bytes beyond the end read as zero.
  void ReadRange(std::int64_t n, std::int64_t count, std::span<std::byte> out) const;
  // Writes record n (1-based); n = count + 1 appends. A write that fails leaves
  // the file as it was: the bytes it overwrote are put back and what it added
  // is cut off again.
  void Write(std::int64_t n, std::span<const std::byte> in);
  // Writes in.size() / record length records from record n on in one go.
  void WriteRange(std::int64_t n, std::span<const std::byte> in);
  // WriteRange, then Sync: the records are on disk when it returns. When the
  // flush fails the write is undone too, so a failed save leaves the old
  // records.
  void Save(std::int64_t n, std::span<const std::byte> in);
  // Flushes the file's contents to disk.
  void Sync();

 private:
  bool OpenWith(const std::string& name, int recordLength, int createFlags);
  // Checks a write's arguments; false when there is nothing to write.
  bool Writable(std::int64_t n, std::span<const std::byte> in) const;
  // Writes; a failure undoes what landed. Returns how to undo the write.
  detail::WriteUndo WriteUndoable(std::int64_t n, std::span<const std::byte> in);
  // Opens the name for reading and writing, or for reading only when writing
  // is not allowed; -1 with errno set when neither works.
  int OpenFd(int createFlags) const;
  // Reopens the name when it now refers to another file than the one open.
  void Follow() const;
  // Finishes the undo of a failed write that could not be completed earlier.
  void Settle() const;
  // Follow, then Settle: what every operation does first.
  void Prepare() const;

  mutable int fd_ = -1;
  mutable std::uint64_t device_ = 0;
  mutable std::uint64_t inode_ = 0;
  mutable bool readOnly_ = false;
  mutable std::string writeRefusal_;  // why the open for writing failed
  int recordLength_ = 0;
  std::string name_;
};

// True when something in the working directory carries exactly this name: one
// lookup of the name, as the system finds it, without listing the folder.
bool FileExists(const std::string& name);
// The name under which the working directory lists this file: the name itself
// when it is listed, else the first listed name that equals it ignoring
// letter case; empty when there is none.
std::string FindFileIgnoringCase(const std::string& name);
// True when the working directory lists a file whose name equals this one
// ignoring letter case.
bool FileExistsIgnoringCase(const std::string& name);
// Throws the FileError that a replace of this file (a rewrite through a
// temporary file) would end with, before any step is taken: the name is a
// symbolic link, the file may only be read, or the folder may not be changed.
// For asking the user only about a change that can be made.
void RequireReplaceable(const std::string& name);
// Deletes a file (a symbolic link itself, not what it points to); a missing
// one is an error.
void DeleteFile(const std::string& name);
// Deletes whatever the folder holds under the name, a dangling link too;
// nothing there is no error.
void RemoveIfPresent(const std::string& name);
// Renames temp over target in one step, then flushes the folder, so that at
// every moment one whole file of the target's name exists. temp gets the
// target's permission bits first, and its group where the user may set it,
// so that a shared file stays shared. When only the folder's flush fails the
// change has landed: the error is a ChangeNotDurable.
void ReplaceFile(const std::string& temp, const std::string& target);
// Flushes the folder that holds name, once a file was made under that name
// by opening it (which, unlike PublishFile, leaves the new name to the
// system's own time), so that the name lasts. A failure is a
// ChangeNotDurable: the file is there, and may not survive a power cut.
// Fails in tests as "syncdir".
void SyncNewName(const std::string& name);
// Gives temp the target's name in one step that never replaces a file (a
// second name for it, then the temporary name removed), then flushes the
// folder: at every moment the target's name is missing or carries the whole
// file. False, and nothing changed, when something carries that name already.
// A failure once the target carries the file (removing the temporary name,
// flushing the folder) is a ChangeNotDurable.
// The steps fail in tests as "rename", "delete" and "syncdir".
bool PublishFile(const std::string& temp, const std::string& target);

// A write that failed part-way and whose undo failed too is kept pending:
// in memory, where the next operation on the file through any handle tries
// it first, and in a journal in the folder, so that it is tried again when
// the file's handle closes, when the process ends and at the next start.
inline constexpr const char* kUndoJournalName = "BALKOVAN.UND";
// Tries every pending undo again; the files still left with their reasons
// (one a line), empty when none is left.
std::string RetryPendingUndos();
// At start: takes the folder's journal and tries its undos; what is still
// left, as RetryPendingUndos tells it.
std::string RecoverPendingUndos();
// True when a write of the file carrying this name waits for its undo: the
// file may hold part of the new bytes.
bool UndoPending(const std::string& name);

// Hooks for tests: when set, the named step fails with a FileError instead of
// running. Steps are "open", "write", "sync", "delete", "rename", "syncdir", and
// - "openwrite": the open for writing is refused, as on a read-only medium (the
//   file opens for reading);
// - "shortwrite": part of a write lands, then the write fails;
// - "undo": putting back what a failed write covered fails;
// - "close": the close happens, then reports an error;
// - "access": giving a replacement the mode and group of the file it replaces
//   fails (before the rename).
// "rename" and "syncdir" are the two halves of ReplaceFile and match either of
// its names. A failure stays set until ClearFailures.
namespace testing {
void FailStep(const std::string& step, const std::string& fileName);
void ClearFailures();
// For benchmarks: Sync returns at once while set.
void SkipSyncs(bool skip);
// For tests of two writers at once: every flush of the named file takes this
// much longer (zero: no delay).
void DelaySyncs(const std::string& fileName, std::chrono::milliseconds delay);
}  // namespace testing

}  // namespace bz
