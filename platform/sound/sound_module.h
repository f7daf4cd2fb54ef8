#pragma once
// The entry points of the sound module (libbz_sound.so), looked up by name when
// the module is loaded.

extern "C" {
// Starts playing the WAV file at path times times; returns a player, or null
// when nothing can play (no audio output).
using BzSoundPlayFn = void* (*)(const char* path, int times);
// Stops and frees a player returned by the play function.
using BzSoundStopFn = void (*)(void* player);
}

#define BZ_SOUND_MODULE_NAME "bz_sound"
#define BZ_SOUND_PLAY_SYMBOL "bz_sound_play"
#define BZ_SOUND_STOP_SYMBOL "bz_sound_stop"
