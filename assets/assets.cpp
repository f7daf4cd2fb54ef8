// The pictures live in Qt resources; this library only carries them.
