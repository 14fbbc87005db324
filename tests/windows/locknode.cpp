// locknode: a Windows node for the tests that opens a file with full sharing
// and locks a range of it, as a BBS node under Windows locks a record.
//   locknode PATH START LENGTH HOLD_MS [UPDATE]
// prints "locked" once the lock is in place; holds it HOLD_MS milliseconds
// (until its standard input ends when HOLD_MS is negative), writes the bytes
// of the file UPDATE at START just before it lets go, and unlocks.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  HANDLE file =
      CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  unsigned long long start = std::strtoull(argv[2], nullptr, 10);
  unsigned long long length = std::strtoull(argv[3], nullptr, 10);
  long hold = std::strtol(argv[4], nullptr, 10);
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(start);
  at.OffsetHigh = static_cast<DWORD>(start >> 32);
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                  static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at)) {
    return 3;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  if (hold < 0) {
    char byte;
    DWORD got = 0;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, &byte, 1, &got, nullptr) && got > 0) {
    }
  } else {
    Sleep(static_cast<DWORD>(hold));
  }
  if (argc == 6) {
    std::FILE* update = std::fopen(argv[5], "rb");
    if (update == nullptr) return 4;
    std::vector<char> bytes(65536);
    std::size_t count = std::fread(bytes.data(), 1, bytes.size(), update);
    std::fclose(update);
    OVERLAPPED where = at;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(count), &written, &where)) return 5;
  }
  UnlockFileEx(file, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
  CloseHandle(file);
  return 0;
}
