// DOS paths on the host: drive letters through a setting per drive, "\" as a
// directory separator, and names matched as the host matches them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/doserror.h"
#include "text/codepages.h"

// The environment variable that names the host folder of drive letter X is
// DOSDRIVE_X (upper case), e.g. DOSDRIVE_C=/srv/bbs/c for C:\.
inline constexpr std::string_view kDriveVariablePrefix = "DOSDRIVE_";

// The setting that names the host folder of the path's drive ("DOSDRIVE_C"),
// empty for a path without a drive letter.
std::string DriveSettingOf(std::string_view path);

// Whether the path begins with a drive letter and its colon.
bool HasDriveLetter(std::string_view path);

// Whether the path is relative: neither a drive nor a separator begins it
// (DATA\, or empty), so that it is taken from a folder the BBS knows.
bool IsRelativeDosPath(std::string_view path);

// Resolves a DOS path to a host path in *out. Each name that does not exist
// with its exact case is looked up in its folder without regard to case.
// A drive letter without its setting, or a folder on the way that does not
// exist, is path not found (3); a missing last name is file not found (2).
// On failure *out holds the host path as far as it was resolved, ending with
// the name that was not found. Relative paths stay relative to the current
// folder. C:NAME is taken as C:\NAME.
[[nodiscard]] HostError ResolveDosPath(std::string_view dosPath, std::string* out);

// The code page of the BBS's texts and folder names (437 unless --codepage
// says otherwise), kept as DOS keeps its active code page: a configured
// folder becomes host text through it on Windows, and a message decodes
// the names it shows with it.
void UseDosCodePage(CodePage page);
[[nodiscard]] CodePage DosCodePage();

// A configured DOS text (a path of the configuration, in the DOS code page)
// as the host's own text: the same bytes on POSIX, where names are bytes;
// UTF-8 on Windows, whose wide functions take every name.
[[nodiscard]] std::string HostTextOfDosText(std::string_view dosText);

// The host path as a user can find it: a relative one is put after the
// current folder. For messages only.
std::string AbsoluteHostPath(const std::string& hostPath);

// Where the drive of a DOS folder (C:\QBBS\DATA\, or \QBBS\DATA\ on the
// current drive) may be on this host, for a BBS whose files were copied
// from another machine: the host folder that, put in place of the drive,
// makes the DOS folder one that is there, sought among the given host
// folders (the BBS's home folder, the current folder) and the folders that
// hold them. Empty when none does. For messages only.
[[nodiscard]] std::string FolderHoldingDrive(std::string_view dosFolder,
                                             const std::vector<std::string>& hostFolders);

// The names of a DOS path (after its drive) under a host folder, matched as
// ResolveDosPath matches them.
[[nodiscard]] HostError ResolveHostNames(const std::string& folder, std::string_view names,
                                         std::string* out);
