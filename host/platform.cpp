// The table of the system the programs are built for, its entries
// constants, so that it is whole before any code runs.
#include "host/platform.h"

// Binds the host table to the static functions and constants of Platform, so the sources linked in
// decide what each entry does. HostInUse starts out pointing at this table, and calls made through
// Host() land in these functions until UseHost puts another table in place. The designators must
// follow the order in which HostMethods declares its members, or the initializer does not compile.
extern const HostMethods kPlatformHost = {
    .open = Platform::Open,
    .probeLock = Platform::ProbeLock,
    .lockRange = Platform::LockRange,
    .readAt = Platform::ReadAt,
    .writeAt = Platform::WriteAt,
    .sizeOf = Platform::SizeOf,
    .close = Platform::Close,
    .openPipe = Platform::OpenPipe,
    .readPipe = Platform::ReadPipe,
    .look = Platform::Look,
    .resolveNames = Platform::ResolveNames,
    .currentFolder = Platform::CurrentFolder,
    .linkTarget = Platform::LinkTarget,
    .accessOf = Platform::AccessOf,
    .separators = Platform::kSeparators,
    .drivesAreNative = Platform::kDrivesAreNative,
    .namesAreUtf8 = Platform::kNamesAreUtf8,
    .takeStreams = Platform::TakeStreams,
    .writeStream = Platform::WriteStream,
    .keepConsoleBytes = Platform::KeepConsoleBytes,
    .readStream = Platform::ReadStream,
    .standardInputKind = Platform::StandardInputKind,
    .duplicateStandardInput = Platform::DuplicateStandardInput,
    .monotonicNs = Platform::MonotonicNs,
    .sleepUntilNs = Platform::SleepUntilNs,
    .environmentValue = Platform::EnvironmentValue,
    .localeIsUtf8 = Platform::LocaleIsUtf8,
    .encodeInLocale = Platform::EncodeInLocale,
};
