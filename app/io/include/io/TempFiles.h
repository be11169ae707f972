// The temporary files this process is writing, removed when it is ended by
// SIGINT, SIGTERM or SIGHUP. The signal handler only walks a fixed table and
// calls unlink, so it is safe whatever the threads were doing.
#pragma once

namespace io {

// Lists path (copied); returns its slot, or -1 when the table is full (the
// file is then only removed by its owner).
int ListTempFile(const char* path);
// Takes the slot's file off the list.
void UnlistTempFile(int iSlot);

// Installs the handlers for SIGINT, SIGTERM and SIGHUP, except for a signal
// that is ignored (as under nohup). Each removes the listed files and then
// ends the process by the same signal.
void RemoveTempFilesOnSignals();

}  // namespace io
