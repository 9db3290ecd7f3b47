#pragma once

// The archive library: containers of game data files read from ZIP archive
// files. The editor and the graphics library link the same shared library,
// so a container made by one can be read by the other.
//
// Names of files inside a container are relative paths such as
// "scripts/StadtBild.ini"; they match regardless of ASCII case and with
// either '/' or '\\' as separator (a leading "./" or separator is ignored).
// When several appended archives hold the same name, the one appended last
// wins. Directory entries are not files.
//
// Handles are opaque pointers; none is a null pointer. Every call accepts a
// null handle and answers its failure result. Each container serialises its
// own calls, so the editor and the graphics library may share one. An open
// file keeps the archive it came from alive, even after the container is
// released.

#include <stdint.h>

#define ARC_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ArcContainerObject* ArcContainer;
typedef struct ArcFileObject* ArcFile;

// A new, empty container. The name is kept for diagnostics only; flags are
// accepted and ignored. Null when `name` is null.
ARC_API ArcContainer arc_CreateContainerEx(const char* name, int flags);

// Adds the files of the ZIP archive `archiveFile` (relative to the current
// directory) to the container.
// Result: 1 when the archive was added; 0 when it could not be opened or
// read as ZIP, or when this container already holds that archive file. A
// caller that repeats the call while it answers non-zero therefore stops
// after at most two calls with the archive added once.
ARC_API int arc_AppendArchive(ArcContainer container, const char* archiveFile);

// Releases the container and the archives it holds (files still open stay
// readable until they are released).
ARC_API void arc_ReleaseContainer(ArcContainer container);

// Opens a file of the container; null when it is missing or unreadable.
ARC_API ArcFile arc_CreateFile(ArcContainer container, const char* fileName);

// Length of the file in bytes; -1 for a null handle.
ARC_API int64_t arc_FileLength(ArcFile file);

// Copies the next `count` bytes (fewer at the end) into `buffer` and
// advances. Answers the number of bytes copied, 0 at the end, -1 on an error
// (a damaged entry) or bad arguments.
ARC_API int64_t arc_Read(ArcFile file, void* buffer, int64_t count);

// Closes the file.
ARC_API void arc_ReleaseFile(ArcFile file);

// Read-only archives of the older compressed format are not supported:
// always null.
ARC_API void* cpr_OpenArchiveRO(const char* archiveFile);

// Memory-mapped files are not supported: always null (callers use
// arc_CreateFile instead).
ARC_API ArcFile arc_CreateMemMapped(ArcContainer container, const char* fileName);

#ifdef __cplusplus
}
#endif
