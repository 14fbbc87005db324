// Environment variables and the current folder over the C library and Win32.
#include "host/environment.h"

#include <windows.h>

#include <cstdlib>

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

bool CurrentFolder(char* out, unsigned long capacity) {
  DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(capacity), out);
  return length > 0 && length < capacity;
}
