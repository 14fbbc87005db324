// Memory for a whole file's records, from the host: many megabytes, not set
// to anything, in few page faults where the host can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct LargeRelease {
  std::size_t size = 0;
  void operator()(std::uint8_t* bytes) const;
};
using LargeBytes = std::unique_ptr<std::uint8_t[], LargeRelease>;

// size bytes, or none where the host has not that much memory.
[[nodiscard]] LargeBytes AllocateLarge(std::size_t size);
