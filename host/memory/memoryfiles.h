// The in-memory host, for the fuzz targets: files held in memory by host
// path behind the same core as the real hosts, so that a whole run costs no
// system call on files. Its own state, like every host's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Puts a file at a host path ("CONFIG.QRD", "DATA/USER.QRD"), replacing any.
void SetMemoryFile(const std::string& path, std::vector<std::uint8_t> bytes);

// Takes the file away.
void RemoveMemoryFile(const std::string& path);

// The bytes of the file at the path, or nullptr when there is none.
const std::vector<std::uint8_t>* MemoryFile(const std::string& path);

// How many handles on the files are open.
int OpenMemoryHandles();

// What the program wrote to its standard error, and a fresh start of it.
std::string& MemoryStandardError();

// Puts the in-memory host in place of the platform's, before the first
// host call.
void UseMemoryHost();
