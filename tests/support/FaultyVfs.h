#pragma once

#include <QtGlobal>

// Fault injection for the verse store: an SQLite VFS that wraps the system's own and is made
// the default, so every database the program opens goes through it. Faults are switched on and
// off by the tests; with none switched on it behaves exactly like the system's VFS.
namespace faults {

// Registers the wrapping VFS as the default (once per process).
void install();
// Switches every fault off.
void reset();

// Every write and sync fails with an I/O error.
void failWrites(bool on);
// Database files opened from now on are opened read only, as for a write-protected file.
void openReadOnly(bool on);
// The disk is full: writes that would make a file larger fail (as SQLite sees a full disk);
// writes inside a file's current size still succeed.
void diskFull(bool on);
// The disk has room for `bytes` more (over all files); -1 for no limit. Writes that would need
// more fail as on a full disk.
void roomLeft(qint64 bytes);

} // namespace faults
