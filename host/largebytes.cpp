// Memory for a whole file's records, over the host table.
#include "host/largebytes.h"

#include "host/methods.h"

void LargeRelease::operator()(std::uint8_t* bytes) const {
  if (bytes != nullptr) Host().releaseLarge(bytes, size);
}

LargeBytes AllocateLarge(std::size_t size) {
  if (size == 0) return LargeBytes(nullptr, LargeRelease{0});
  return LargeBytes(static_cast<std::uint8_t*>(Host().allocateLarge(size)), LargeRelease{size});
}
