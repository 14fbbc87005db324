// Little-endian field reads and writes: DOS files keep their numbers low byte
// first whatever the host's byte order, so fields are decoded byte by byte.
#pragma once

#include <cstdint>

inline std::uint16_t ReadUint16LE(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t ReadUint32LE(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline std::int16_t ReadInt16LE(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(ReadUint16LE(bytes));
}

inline std::int32_t ReadInt32LE(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(ReadUint32LE(bytes));
}

inline void WriteUint16LE(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteUint32LE(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
