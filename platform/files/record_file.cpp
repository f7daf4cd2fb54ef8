#include "platform/files/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/folder_lock.h"

namespace bz {

// The undo of a write: the bytes it covers inside the old length, and that
// length.
struct detail::WriteUndo {
  std::int64_t offset = 0;
  std::vector<std::byte> old;
  std::int64_t oldLength = 0;
};

namespace {

using Undo = detail::WriteUndo;

std::set<std::pair<std::string, std::string>>& Failures() {
  static std::set<std::pair<std::string, std::string>> failures;
  return failures;
}

bool syncsSkipped = false;
std::map<std::string, std::chrono::milliseconds> syncDelays;

bool Injected(const char* step, const std::string& fileName) {
  auto& failures = Failures();
  return !failures.empty() && failures.count({step, fileName}) != 0;
}

std::string InjectedReason(const char* step) {
  return std::string("injected failure (") + step + ")";
}

// Throws when a test has asked this step to fail for this file.
void CheckInjected(const char* step, const std::string& fileName) {
  if (Injected(step, fileName)) throw FileError(fileName, InjectedReason(step));
}

// A file by its device and inode: a pending undo belongs to the file, not to
// whatever carries its name later.
using UndoKey = std::pair<std::uint64_t, std::uint64_t>;

// An undo that could not be completed, and the name of its file.
struct PendingUndo {
  std::string name;
  Undo undo;
};

// Undos that could not be completed, by file, for every handle of the
// program; the journal keeps them across the end of the process.
std::map<UndoKey, PendingUndo>& PendingUndos() {
  static std::map<UndoKey, PendingUndo> pending;
  return pending;
}

void SaveUndoJournal();
void RetryPendingUndosAtExit() { RetryPendingUndos(); }

// Keeps an undo that failed, in memory and in the journal, to be tried again
// at the next operation on the file, when its handle closes, when the
// process ends and at the next start.
void RememberUndo(const UndoKey& key, const std::string& name, Undo undo) {
  static const bool atExit = std::atexit(RetryPendingUndosAtExit) == 0;
  (void)atExit;
  PendingUndos()[key] = {name, std::move(undo)};
  SaveUndoJournal();
}

// A pending undo done (or its file gone): forgotten, in the journal too.
void DropUndo(const UndoKey& key) {
  if (PendingUndos().erase(key) != 0) SaveUndoJournal();
}

// Puts the old bytes back and cuts off what the write added; empty when that
// worked, else the reason it did not.
std::string RunUndo(int fd, const std::string& name, const Undo& undo) {
  if (Injected("undo", name)) return InjectedReason("undo");
  std::size_t done = 0;
  while (done < undo.old.size()) {
    const ssize_t put = ::pwrite(fd, undo.old.data() + done, undo.old.size() - done,
                                 static_cast<off_t>(undo.offset + static_cast<std::int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return std::strerror(put < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(put);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (st.st_size > undo.oldLength) {
    while (::ftruncate(fd, static_cast<off_t>(undo.oldLength)) != 0) {
      if (errno != EINTR) return std::strerror(errno);
    }
  }
  return {};
}

// The key of a file's pending undo; none when the name names no file.
std::optional<std::pair<std::uint64_t, std::uint64_t>> UndoKeyOf(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return std::pair{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A file that went away (deleted, or replaced by a rename) takes its pending
// undo with it, so that no later file that gets its inode is touched.
void ForgetUndo(const std::optional<UndoKey>& key) {
  if (key) DropUndo(*key);
}

// What the user is told when a failed write could not be undone.
std::string UndoFailedNote(const std::string& reason) {
  return "Dosyanın eski hali geri getirilemedi (" + reason +
         "); bir sonraki işlemde yeniden denenecek.";
}

// The reasons for which a file that exists opens for reading instead.
bool WritingRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

[[noreturn]] void ThrowErrno(const std::string& fileName, int error) {
  throw FileError(fileName, std::strerror(error));
}

// Byte offset of record n, or -1 when n is no record number or the offset does
// not fit in off_t.
std::int64_t OffsetOf(std::int64_t n, int recordLength) {
  if (n < 1) return -1;
  if (n - 1 > std::numeric_limits<off_t>::max() / recordLength) return -1;
  return (n - 1) * recordLength;
}

// Reads up to out.size() bytes from offset on; whatever lies beyond the end of
// the file is filled with zeros.
void ReadAt(int fd, const std::string& name, std::int64_t offset, std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd, out.data() + done, out.size() - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(name, errno);
    }
    if (got == 0) break;  // end of file
    done += static_cast<std::size_t>(got);
  }
  std::memset(out.data() + done, 0, out.size() - done);
}

std::int64_t LengthOf(int fd, const std::string& name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowErrno(name, errno);
  return st.st_size;
}

// The folder that holds a file: the part of its name before the last "/".
std::string FolderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool EqualIgnoringAsciiCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return a[i] == '\0' && i == b.size();
}

// The first name the working directory lists that satisfies match; empty when
// none does.
template <typename Match>
std::string FindInListing(Match match) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) ThrowErrno(".", errno);
  std::string found;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (match(entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  const int error = errno;
  ::closedir(dir);
  if (found.empty() && error != 0) ThrowErrno(".", error);
  return found;
}

bool IsSymbolicLink(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

FileError::FileError(std::string file, std::string reason)
    : std::runtime_error(file + ": " + reason),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

std::string ChangeNotDurable::Message() const {
  return "\"" + File() + "\" dosyasındaki değişiklik kayıtlandı, ancak diske yazıldığı " +
         "doğrulanamadı (" + Reason() + ").\rBir elektrik kesintisinde bu değişiklik kaybolabilir.";
}

// ---- RecordFile --------------------------------------------------------------

RecordFile::~RecordFile() { CloseQuietly(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      device_(other.device_),
      inode_(other.inode_),
      readOnly_(other.readOnly_),
      writeRefusal_(std::move(other.writeRefusal_)),
      recordLength_(other.recordLength_),
      name_(std::move(other.name_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    fd_ = std::exchange(other.fd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
    readOnly_ = other.readOnly_;
    writeRefusal_ = std::move(other.writeRefusal_);
    recordLength_ = other.recordLength_;
    name_ = std::move(other.name_);
  }
  return *this;
}

void RecordFile::Open(const std::string& name, int recordLength) {
  OpenWith(name, recordLength, O_CREAT);
}

bool RecordFile::OpenExisting(const std::string& name, int recordLength) {
  return OpenWith(name, recordLength, 0);
}

bool RecordFile::OpenNew(const std::string& name, int recordLength) {
  return OpenWith(name, recordLength, O_CREAT | O_EXCL);
}

int RecordFile::OpenFd(int createFlags) const {
  // O_NONBLOCK keeps a FIFO of that name from blocking the open; anything but a
  // regular file is refused by the caller.
  const int common = O_CLOEXEC | O_NONBLOCK;
  int fd = -1;
  if (Injected("openwrite", name_)) {
    errno = EACCES;
  } else {
    // Writing never follows a symbolic link: what the folder holds under the
    // name is what gets written, and nothing is created outside the folder.
    do {
      fd = ::open(name_.c_str(), O_RDWR | O_NOFOLLOW | common | createFlags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      readOnly_ = false;
      writeRefusal_.clear();
      return fd;
    }
  }
  const int writeError = errno;
  const bool link = writeError == ELOOP && IsSymbolicLink(name_);
  // Creating a file needs writing; only a file that is there can be read.
  if ((createFlags & O_EXCL) != 0 || !(link || WritingRefused(writeError))) return -1;
  do {
    fd = ::open(name_.c_str(), O_RDONLY | common);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (link) throw FileError(name_, kLinkRefusal);
    errno = writeError;
    return -1;
  }
  readOnly_ = true;
  writeRefusal_ = link                           ? std::string(kLinkRefusal)
                  : Injected("openwrite", name_) ? InjectedReason("openwrite")
                                                 : std::string(std::strerror(writeError));
  return fd;
}

bool RecordFile::OpenWith(const std::string& name, int recordLength, int createFlags) {
  CloseQuietly();
  name_ = name;
  recordLength_ = recordLength;
  if (recordLength <= 0) throw FileError(name, "invalid record length");
  CheckInjected("open", name);
  const int fd = OpenFd(createFlags);
  if (fd < 0) {
    if (errno == EEXIST && (createFlags & O_EXCL) != 0) return false;
    if (errno == ENOENT && (createFlags & O_CREAT) == 0) return false;
    if (Injected("openwrite", name)) throw FileError(name, InjectedReason("openwrite"));
    ThrowErrno(name, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(name, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) ThrowErrno(name, EISDIR);
    throw FileError(name, "not a regular file");
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  Settle();
  return true;
}

void RecordFile::Follow() const {
  struct stat st {};
  if (fd_ < 0 || ::stat(name_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (static_cast<std::uint64_t>(st.st_dev) == device_ &&
      static_cast<std::uint64_t>(st.st_ino) == inode_) {
    return;
  }
  const int fd = OpenFd(0);
  if (fd < 0) ThrowErrno(name_, errno);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(name_, error != 0 ? error : EINVAL);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  ::close(fd_);
  fd_ = fd;
  device_ = static_cast<std::uint64_t>(opened.st_dev);
  inode_ = static_cast<std::uint64_t>(opened.st_ino);
}

void RecordFile::Settle() const {
  auto& pending = PendingUndos();
  if (pending.empty()) return;
  const auto it = pending.find({device_, inode_});
  if (it == pending.end()) return;
  const std::string error = readOnly_ ? writeRefusal_ : RunUndo(fd_, name_, it->second.undo);
  if (!error.empty()) {
    throw FileError(name_, "Yarım kalan bir yazma hâlâ geri alınamadı: " + error);
  }
  DropUndo(it->first);
}

void RecordFile::Prepare() const {
  Follow();
  Settle();
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  // A write of this file left half done is tried again before the window
  // lets go of it; what still fails is told, and the handle closes anyway.
  std::optional<FileError> unsettled;
  try {
    Settle();
  } catch (const FileError& e) {
    unsettled = e;
  }
  // The descriptor is gone whatever close reports (also on EINTR).
  const int result = ::close(std::exchange(fd_, -1));
  const int error = errno;
  if (unsettled) throw *unsettled;
  CheckInjected("close", name_);
  if (result != 0 && error != EINTR) ThrowErrno(name_, error);
}

void RecordFile::CloseQuietly() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void RecordFile::RequireWritable() const {
  if (fd_ < 0) throw FileError(name_, "file is not open");
  if (readOnly_) throw FileError(name_, writeRefusal_);
}

std::int64_t RecordFile::Length() const {
  if (fd_ < 0) throw FileError(name_, "file is not open");
  Prepare();
  return LengthOf(fd_, name_);
}

std::int64_t RecordFile::RecordCount() const {
  const std::int64_t length = Length();
  const std::int64_t whole = length / recordLength_;
  const std::int64_t rest = length % recordLength_;
  // To the nearest whole number; an exact half goes to the even neighbour.
  if (2 * rest > recordLength_ || (2 * rest == recordLength_ && whole % 2 != 0)) return whole + 1;
  return whole;
}

void RecordFile::Read(std::int64_t n, std::span<std::byte> out) const { ReadRange(n, 1, out); }

void RecordFile::ReadRange(std::int64_t n, std::int64_t count, std::span<std::byte> out) const {
  if (fd_ < 0) throw FileError(name_, "file is not open");
  if (count < 0 || static_cast<std::uint64_t>(count) * recordLength_ != out.size()) {
    throw FileError(name_, "buffer does not match the record length");
  }
  if (count == 0) return;
  const std::int64_t offset = OffsetOf(n, recordLength_);
  if (offset < 0) throw FileError(name_, "bad record number");
  Prepare();
  ReadAt(fd_, name_, offset, out);
}

void RecordFile::Write(std::int64_t n, std::span<const std::byte> in) {
  if (in.size() != static_cast<std::size_t>(recordLength_)) {
    throw FileError(name_, "buffer does not match the record length");
  }
  WriteRange(n, in);
}

void RecordFile::WriteRange(std::int64_t n, std::span<const std::byte> in) {
  if (!Writable(n, in)) return;
  FolderWriteLock lock;
  WriteUndoable(n, in);
}

void RecordFile::Save(std::int64_t n, std::span<const std::byte> in) {
  if (!Writable(n, in)) return;
  FolderWriteLock lock;
  const Undo undo = WriteUndoable(n, in);
  try {
    Sync();
  } catch (const FileError& error) {
    // Told that the save failed, the user must find the old record.
    const std::string undoError = RunUndo(fd_, name_, undo);
    if (undoError.empty()) throw;
    RememberUndo({device_, inode_}, name_, undo);
    throw FileError(name_, error.Reason() + "\r" + UndoFailedNote(undoError));
  }
}

bool RecordFile::Writable(std::int64_t n, std::span<const std::byte> in) const {
  if (fd_ < 0) throw FileError(name_, "file is not open");
  if (in.size() % static_cast<std::size_t>(recordLength_) != 0) {
    throw FileError(name_, "buffer does not match the record length");
  }
  if (in.empty()) return false;
  const std::int64_t offset = OffsetOf(n, recordLength_);
  if (offset < 0 ||
      static_cast<std::uint64_t>(std::numeric_limits<off_t>::max() - offset) < in.size()) {
    throw FileError(name_, "bad record number");
  }
  return true;
}

detail::WriteUndo RecordFile::WriteUndoable(std::int64_t n, std::span<const std::byte> in) {
  const std::int64_t offset = OffsetOf(n, recordLength_);
  CheckInjected("write", name_);
  Prepare();
  RequireWritable();
  Undo undo;
  undo.oldLength = LengthOf(fd_, name_);
  undo.offset = offset;
  // What the write covers inside the old length, to be put back should the
  // write fail part-way.
  if (offset < undo.oldLength) {
    undo.old.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(undo.oldLength - offset, static_cast<std::int64_t>(in.size()))));
    ReadAt(fd_, name_, offset, undo.old);
  }
  // A test's short write: half of the bytes land, then the write fails.
  const bool shortWrite = Injected("shortwrite", name_);
  const std::size_t limit = shortWrite ? std::max<std::size_t>(1, in.size() / 2) : in.size();
  std::size_t done = 0;
  while (done < in.size()) {
    ssize_t put;
    if (done >= limit) {
      put = -1;
      errno = EIO;
    } else {
      put = ::pwrite(fd_, in.data() + done, limit - done,
                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    }
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      std::string reason = shortWrite ? InjectedReason("shortwrite")
                                      : std::string(std::strerror(put < 0 ? errno : ENOSPC));
      const std::string undoError = RunUndo(fd_, name_, undo);
      if (!undoError.empty()) {
        RememberUndo({device_, inode_}, name_, std::move(undo));
        reason += "\r" + UndoFailedNote(undoError);
      }
      throw FileError(name_, reason);
    }
    done += static_cast<std::size_t>(put);
  }
  return undo;
}

void RecordFile::Sync() {
  if (fd_ < 0) throw FileError(name_, "file is not open");
  CheckInjected("sync", name_);
  Prepare();
  if (!syncDelays.empty()) {
    const auto delay = syncDelays.find(name_);
    if (delay != syncDelays.end()) std::this_thread::sleep_for(delay->second);
  }
  if (syncsSkipped) return;
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) ThrowErrno(name_, errno);
  }
}

// ---- Names in the working directory -------------------------------------------

bool FileExists(const std::string& name) {
  // A name with a slash names nothing of this folder. Otherwise one lookup
  // of the name itself, which does not follow a symbolic link (the link is
  // what the folder holds): the time it takes does not grow with the folder.
  if (name.empty() || name.find('/') != std::string::npos) return false;
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) return true;
  if (errno == ENOENT || errno == ENAMETOOLONG) return false;
  ThrowErrno(name, errno);
}

std::string FindFileIgnoringCase(const std::string& name) {
  if (name.empty()) return {};
  if (FileExists(name)) return name;
  return FindInListing([&](const char* entry) { return EqualIgnoringAsciiCase(entry, name); });
}

bool FileExistsIgnoringCase(const std::string& name) { return !FindFileIgnoringCase(name).empty(); }

void DeleteFile(const std::string& name) {
  CheckInjected("delete", name);
  FolderWriteLock lock;
  const auto key = UndoKeyOf(name);
  if (::unlink(name.c_str()) != 0) ThrowErrno(name, errno);
  ForgetUndo(key);
}

void RequireReplaceable(const std::string& name) {
  if (Injected("openwrite", name)) throw FileError(name, InjectedReason("openwrite"));
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) throw FileError(name, kLinkRefusal);
    if (::access(name.c_str(), W_OK) != 0) ThrowErrno(name, errno);
  }
  // The new file is made and named in the folder: it must take changes.
  if (::access(FolderOf(name).c_str(), W_OK | X_OK) != 0) ThrowErrno(name, errno);
}

void RemoveIfPresent(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    ThrowErrno(name, errno);
  }
  DeleteFile(name);
}

namespace {

// Flushes the folder that holds name, so that a change of its names lasts.
void SyncFolderOf(const std::string& name) {
  const std::string folder = FolderOf(name);
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(name, errno);
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  const int error = errno;
  ::close(fd);
  // Some file systems cannot flush a folder; the change itself has happened.
  if (result != 0 && error != EINVAL && error != EROFS) ThrowErrno(name, error);
}

// What the user is told when a change landed but its last step failed.
[[noreturn]] void ThrowNotDurable(const std::string& name, const std::string& reason) {
  throw ChangeNotDurable(name, reason);
}

// The last step of every change of names: flushing the folder, after which
// the change survives a power cut.
void SyncFolderAfterChange(const std::string& temp, const std::string& target) {
  try {
    CheckInjected("syncdir", temp);
    CheckInjected("syncdir", target);
    SyncFolderOf(target);
  } catch (const FileError& error) {
    ThrowNotDurable(target, error.Reason());
  }
}

// Gives temp the permission bits and, where the user may, the group of the
// file it is to replace. The group first: changing it may clear set-id bits.
void CopyAccess(const std::string& temp, const std::string& target) {
  CheckInjected("access", temp);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  struct stat own {};
  if (::lstat(temp.c_str(), &own) != 0) ThrowErrno(temp, errno);
  if (own.st_gid != st.st_gid && ::chown(temp.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0 &&
      errno != EPERM) {
    ThrowErrno(temp, errno);
  }
  if (::chmod(temp.c_str(), st.st_mode & 07777) != 0) ThrowErrno(temp, errno);
}

}  // namespace

void ReplaceFile(const std::string& temp, const std::string& target) {
  CheckInjected("rename", temp);
  CheckInjected("rename", target);
  FolderWriteLock lock;
  // A link of that name stays what it is: nothing is written through it, and
  // it is not swapped for a file either.
  if (IsSymbolicLink(target)) throw FileError(target, kLinkRefusal);
  CopyAccess(temp, target);
  const auto replaced = UndoKeyOf(target);
  if (::rename(temp.c_str(), target.c_str()) != 0) ThrowErrno(target, errno);
  ForgetUndo(replaced);
  // The rename is durable only once the folder itself is on disk.
  SyncFolderAfterChange(temp, target);
}

void SyncNewName(const std::string& name) { SyncFolderAfterChange(name, name); }

bool PublishFile(const std::string& temp, const std::string& target) {
  CheckInjected("rename", temp);
  CheckInjected("rename", target);
  FolderWriteLock lock;
  if (::link(temp.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    // A file system without second names (FAT): the target's name is
    // checked, then the file renamed to it.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) ThrowErrno(target, errno);
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) ThrowErrno(target, errno);
  } else {
    try {
      DeleteFile(temp);
    } catch (const FileError& error) {
      ThrowNotDurable(target, error.Reason());
    }
  }
  SyncFolderAfterChange(temp, target);
  return true;
}

namespace testing {

void FailStep(const std::string& step, const std::string& fileName) {
  Failures().insert({step, fileName});
}

void ClearFailures() { Failures().clear(); }

void SkipSyncs(bool skip) { syncsSkipped = skip; }

void DelaySyncs(const std::string& fileName, std::chrono::milliseconds delay) {
  if (delay.count() > 0) {
    syncDelays[fileName] = delay;
  } else {
    syncDelays.erase(fileName);
  }
}

}  // namespace testing

// ---- The journal of undos left pending ------------------------------------------

namespace {

constexpr std::string_view kJournalMagic = "BZUNDO1\n";
// No record write covers more: a longer length is a damaged journal.
constexpr std::uint64_t kMaxJournalBytes = std::uint64_t{1} << 30;

void PutNumber(std::vector<std::byte>& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::byte>(value >> (8 * i)));
}

bool TakeNumber(std::span<const std::byte>& in, std::uint64_t& value) {
  if (in.size() < 8) return false;
  value = 0;
  for (int i = 0; i < 8; ++i) value |= std::to_integer<std::uint64_t>(in[i]) << (8 * i);
  in = in.subspan(8);
  return true;
}

// A name the journal may hold: a file of the folder itself, never a path.
bool PlainName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name != "." && name != "..";
}

// Writes the pending undos to the journal (or removes it when none is
// left): a temporary file, flushed and renamed over it. Failing to write it
// loses no more than a retry after the process ends.
void SaveUndoJournal() {
  const auto& pending = PendingUndos();
  if (pending.empty()) {
    ::unlink(kUndoJournalName);
    return;
  }
  std::vector<std::byte> out;
  for (const char c : kJournalMagic) out.push_back(static_cast<std::byte>(c));
  for (const auto& [key, p] : pending) {
    PutNumber(out, p.name.size());
    for (const char c : p.name) out.push_back(static_cast<std::byte>(c));
    PutNumber(out, key.second);
    PutNumber(out, static_cast<std::uint64_t>(p.undo.offset));
    PutNumber(out, static_cast<std::uint64_t>(p.undo.oldLength));
    PutNumber(out, p.undo.old.size());
    out.insert(out.end(), p.undo.old.begin(), p.undo.old.end());
  }
  // A test's failing disk: the journal is not written, as when its write fails.
  if (Injected("write", kUndoJournalName)) return;
  const std::string temp = std::string(kUndoJournalName) + "-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t put = ::write(fd, out.data() + done, out.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  const bool written = done == out.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), kUndoJournalName) != 0) {
    ::unlink(temp.c_str());
    return;
  }
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// The journal's entries, as far as they read whole; a file that is no
// journal of ours gives none.
std::vector<std::pair<std::uint64_t, PendingUndo>> ReadUndoJournal() {
  std::vector<std::pair<std::uint64_t, PendingUndo>> entries;
  const int fd = ::open(kUndoJournalName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return entries;
  std::vector<std::byte> bytes;
  std::byte chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || bytes.size() > kMaxJournalBytes) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  std::span<const std::byte> in(bytes);
  if (in.size() < kJournalMagic.size() ||
      !std::equal(kJournalMagic.begin(), kJournalMagic.end(), in.begin(),
                  [](char c, std::byte b) { return static_cast<std::byte>(c) == b; }))
    return entries;
  in = in.subspan(kJournalMagic.size());
  for (;;) {
    std::uint64_t nameSize = 0, inode = 0, offset = 0, oldLength = 0, oldSize = 0;
    if (!TakeNumber(in, nameSize) || nameSize > 255 || in.size() < nameSize) break;
    PendingUndo p;
    for (std::uint64_t i = 0; i < nameSize; ++i) p.name.push_back(static_cast<char>(in[i]));
    in = in.subspan(nameSize);
    if (!TakeNumber(in, inode) || !TakeNumber(in, offset) || !TakeNumber(in, oldLength) ||
        !TakeNumber(in, oldSize) || oldSize > in.size() || !PlainName(p.name) ||
        offset > kMaxJournalBytes * 1024 || oldLength > kMaxJournalBytes * 1024)
      break;
    p.undo.offset = static_cast<std::int64_t>(offset);
    p.undo.oldLength = static_cast<std::int64_t>(oldLength);
    p.undo.old.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(oldSize));
    in = in.subspan(oldSize);
    entries.emplace_back(inode, std::move(p));
  }
  return entries;
}

}  // namespace

std::string RetryPendingUndos() {
  auto& pending = PendingUndos();
  if (pending.empty()) return {};
  std::string left;
  const auto tell = [&left](const PendingUndo& p, const std::string& reason) {
    left += (left.empty() ? "" : "\r") + ("\"" + p.name + "\" (" + reason + ")");
  };
  std::optional<FolderWriteLock> lock;
  try {
    lock.emplace();
  } catch (const FileError& busy) {
    for (const auto& entry : pending) tell(entry.second, busy.Reason());
    return left;
  }
  for (auto it = pending.begin(); it != pending.end();) {
    const PendingUndo& p = it->second;
    std::string error;
    // The undo belongs to the file it was made for: a name that now carries
    // another file (or none) has nothing left to undo.
    bool gone = false;
    const int fd = ::open(p.name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) {
        gone = true;
      } else {
        error = std::strerror(errno);
      }
    } else {
      struct stat st {};
      if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
      } else if (static_cast<std::uint64_t>(st.st_ino) != it->first.second) {
        gone = true;
      } else {
        error = RunUndo(fd, p.name, p.undo);
        if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
      }
      ::close(fd);
    }
    if (gone || error.empty()) {
      it = pending.erase(it);
    } else {
      tell(p, error);
      ++it;
    }
  }
  SaveUndoJournal();
  return left;
}

bool UndoPending(const std::string& name) {
  const auto key = UndoKeyOf(name);
  return key && PendingUndos().contains(*key);
}

std::string RecoverPendingUndos() {
  bool found = false;
  for (auto& [inode, p] : ReadUndoJournal()) {
    found = true;
    // Only while the name still carries the file the undo was made for.
    struct stat st {};
    if (::lstat(p.name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_ino) != inode)
      continue;
    const UndoKey key{static_cast<std::uint64_t>(st.st_dev), inode};
    if (!PendingUndos().contains(key)) RememberUndo(key, p.name, std::move(p.undo));
  }
  // A journal whose entries are all done or gone is of no use any more.
  if (found && PendingUndos().empty()) ::unlink(kUndoJournalName);
  return RetryPendingUndos();
}

}  // namespace bz
