#include "platform/sound/sound.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace bz {

std::string FindInWorkingDirectory(const std::string& fileName) {
  if (fileName.empty()) return {};
  const QDir dir = QDir::current();
  const QString name = QString::fromStdString(fileName);
  if (QFileInfo(dir.filePath(name)).isFile()) return dir.absoluteFilePath(name).toStdString();
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
    if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
      return entry.absoluteFilePath().toStdString();
  }
  return {};
}

SoundBank::SoundBank() = default;
SoundBank::~SoundBank() = default;

int SoundBank::Play(const std::string& fileName, int times) {
  const int token = next_++;
  const std::string path = FindInWorkingDirectory(fileName);
  if (path.empty() || times <= 0) return token;
  // Without an audio output (a headless machine) there is nothing to play on.
  if (QMediaDevices::audioOutputs().isEmpty()) return token;
  auto effect = std::make_unique<QSoundEffect>();
  effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  effect->setLoopCount(times);
  effect->play();
  effects_[token] = std::move(effect);
  return token;
}

void SoundBank::Stop(int token) {
  const auto it = effects_.find(token);
  if (it == effects_.end()) return;
  it->second->stop();
  effects_.erase(it);
}

}  // namespace bz
