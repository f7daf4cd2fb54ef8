#include "platform/sound/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "platform/files/record_file.h"
#include "platform/sound/sound_module.h"

namespace bz {

std::string FindInWorkingDirectory(const std::string& fileName) {
  std::string listed;
  try {
    listed = FindFileIgnoringCase(fileName);
  } catch (const FileError&) {
    return {};  // a folder that cannot be listed holds no sound to play
  }
  if (listed.empty()) return {};
  return QDir::current().absoluteFilePath(QString::fromStdString(listed)).toStdString();
}

// The loaded sound module, from lib/balkovan beside the program's folder: where
// the program is installed (PREFIX/bin and PREFIX/lib/balkovan), and in a build
// folder, where every program sits one folder below it.
struct SoundBank::Module {
  Module() {
    library.setFileName(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../lib/balkovan/lib" BZ_SOUND_MODULE_NAME));
    if (!library.load()) return;
    play = reinterpret_cast<BzSoundPlayFn>(library.resolve(BZ_SOUND_PLAY_SYMBOL));
    stop = reinterpret_cast<BzSoundStopFn>(library.resolve(BZ_SOUND_STOP_SYMBOL));
    if (!play || !stop) {
      play = nullptr;
      stop = nullptr;
    }
  }
  QLibrary library;
  BzSoundPlayFn play = nullptr;
  BzSoundStopFn stop = nullptr;
};

SoundBank::SoundBank() = default;

SoundBank::~SoundBank() {
  for (auto& [token, player] : players_) module_->stop(player);
}

int SoundBank::Play(const std::string& fileName, int times) {
  const int token = next_++;
  const std::string path = FindInWorkingDirectory(fileName);
  if (path.empty() || times <= 0) return token;
  if (!module_) module_ = std::make_unique<Module>();
  if (!module_->play) return token;
  if (void* player = module_->play(path.c_str(), times)) players_[token] = player;
  return token;
}

void SoundBank::Stop(int token) {
  const auto it = players_.find(token);
  if (it == players_.end()) return;
  module_->stop(it->second);
  players_.erase(it);
}

}  // namespace bz
