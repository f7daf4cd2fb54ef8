#pragma once
// Plays WAV files invisibly through Qt Multimedia, each a number of times in a
// row. A missing file, or a machine without an audio output, plays nothing.

#include <map>
#include <memory>
#include <string>

class QSoundEffect;

namespace bz {

class SoundBank {
 public:
  SoundBank();
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Starts playing fileName from the working directory (its name compared
  // ignoring letter case when no file has exactly that name); returns a token
  // for Stop, also when nothing plays.
  int Play(const std::string& fileName, int times);
  void Stop(int token);
  // Sounds started and not stopped that are actually playing or loading.
  int Active() const { return static_cast<int>(effects_.size()); }

 private:
  int next_ = 0;
  std::map<int, std::unique_ptr<QSoundEffect>> effects_;
};

// The path of fileName in the working directory: the file of exactly that
// name, else one whose name equals it ignoring letter case; empty when none.
std::string FindInWorkingDirectory(const std::string& fileName);

}  // namespace bz
