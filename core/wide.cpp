/*
 * Combines a one-time processor check with an atomic switch shared by every thread; either alone
 * turns the wide loops off.
 */
#include "core/wide.h"

#include <atomic>

namespace bz {

namespace {

std::atomic<bool> allowed{true};

}  // namespace

bool WideInstructions() {
#ifdef BZ_WIDE_X86
  static const bool has = __builtin_cpu_supports("avx2");
  return has && allowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void AllowWideInstructions(bool allow) { allowed.store(allow, std::memory_order_relaxed); }

}  // namespace bz
