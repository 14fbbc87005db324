// Memory for a whole file's records, committed at once: large pages need a
// right that a user's account does not hold, so the system's own pages.
#include <windows.h>

#include "host/platform.h"

void* Platform::AllocateLarge(std::size_t size) {
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void Platform::ReleaseLarge(void* bytes, std::size_t) {
  VirtualFree(bytes, 0, MEM_RELEASE);
}
