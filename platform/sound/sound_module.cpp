// The sound module: plays WAV files through Qt Multimedia's QSoundEffect. It is
// loaded by SoundBank the first time a sound plays.

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "platform/sound/sound_module.h"

extern "C" {

__attribute__((visibility("default"))) void* bz_sound_play(const char* path, int times) {
  // Without an audio output (a headless machine) there is nothing to play on.
  if (QMediaDevices::audioOutputs().isEmpty()) return nullptr;
  auto* effect = new QSoundEffect;
  effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(path)));
  effect->setLoopCount(times);
  effect->play();
  return effect;
}

__attribute__((visibility("default"))) void bz_sound_stop(void* player) {
  auto* effect = static_cast<QSoundEffect*>(player);
  effect->stop();
  delete effect;
}

}  // extern "C"
