#pragma once
// Wider instructions for the few loops that gain from them: AVX2 on x86-64,
// chosen as the program runs (such a loop is compiled for it alone, the rest
// of the program for every x86-64). Each wide loop gives the same numbers as
// its plain one, so that a forecast's seed means the same on every
// processor; the tests check that by turning the wide loops off.

#if defined(__x86_64__) && defined(__GNUC__)
#define BZ_WIDE_X86 1
#endif

namespace bz {

// Whether the wide loops run: the processor has AVX2, and they are allowed.
bool WideInstructions();

// Allows or forbids the wide loops (allowed unless told), for every thread.
void AllowWideInstructions(bool allow);

}  // namespace bz
