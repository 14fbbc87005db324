// Memory for a whole file's records: an anonymous mapping, on the 2 MiB
// boundaries of the processor's huge pages and asked to be held in them,
// so that tens of megabytes cost a few page faults rather than thousands.
#include <sys/mman.h>

#include "host/platform.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t size) {
  return (size + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

void* Platform::AllocateLarge(std::size_t size) {
  const std::size_t rounded = Rounded(size);
  // A huge page more than needed, for the boundary; the parts before and
  // after it are given back.
  void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = start + rounded + kHugePage;
  if (end > aligned + rounded)
    munmap(reinterpret_cast<void*>(aligned + rounded), end - aligned - rounded);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void Platform::ReleaseLarge(void* bytes, std::size_t size) {
  munmap(bytes, Rounded(size));
}
