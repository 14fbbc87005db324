// Environment variables and path settings, the same on every host over its
// own lookup. The current folder is each host's own (posix/dospath.cpp,
// windows/dospath.cpp).
#include "host/environment.h"

#include <cstring>
#include <map>

#include "host/primitives.h"

namespace {

// The host layer's own state: the settings read without their quotes, and
// what was told of them.
std::map<std::string, std::string> Unquoted;
std::vector<std::string> Quoted;

}  // namespace

const char* EnvironmentValue(const char* name) {
  return primitive::EnvironmentValue(name);
}

const char* PathSetting(const char* name) {
  const char* value = EnvironmentValue(name);
  if (value == nullptr) return nullptr;
  std::size_t length = std::strlen(value);
  if (length < 2 || value[0] != '"' || value[length - 1] != '"') return value;
  auto [at, fresh] = Unquoted.try_emplace(name, value + 1, length - 2);
  if (fresh) Quoted.push_back(std::string(name) + "=" + value);
  at->second.assign(value + 1, length - 2);
  return at->second.c_str();
}

const std::vector<std::string>& QuotedPathSettings() {
  return Quoted;
}
