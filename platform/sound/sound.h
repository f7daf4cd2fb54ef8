#pragma once
// Plays WAV files invisibly, each a number of times in a row. The player itself
// (Qt Multimedia, with the audio libraries it pulls in) lives in a module of its
// own that is loaded the first time a sound plays, so that a start-up that plays
// nothing does not pay for loading it. A missing file, a missing module or a
// machine without an audio output plays nothing.

#include <map>
#include <memory>
#include <string>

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
  int Active() const { return static_cast<int>(players_.size()); }

 private:
  struct Module;
  int next_ = 0;
  std::unique_ptr<Module> module_;
  std::map<int, void*> players_;
};

// The path of fileName in the working directory: the file of exactly that
// name, else one whose name equals it ignoring letter case; empty when none.
std::string FindInWorkingDirectory(const std::string& fileName);

}  // namespace bz
