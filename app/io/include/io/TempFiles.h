// The temporary files this process is writing, removed when it is ended by a
// signal. The signal handler only walks a fixed table and calls unlink, so it
// is safe whatever the threads were doing. A file is listed as it is
// created, with the signals held on the creating thread, and the handler
// waits for the creations under way: no file is made that it does not see.
#pragma once

namespace io {

// Creates path exclusively for writing (never through a symbolic link) and
// lists it; returns the descriptor, or -1 with errno set. *pSlot is the
// file's slot in the list, or -1 when the list is full (the file is then
// only removed by its owner).
int CreateTempFile(const char* path, int* pSlot);
// Takes the slot's file off the list.
void UnlistTempFile(int iSlot);

// Installs the handler for every signal whose default action ends the
// process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, ...,
// the real-time signals), except for a signal that is ignored (as under
// nohup) or already handled; it removes the listed files and then ends the
// process by the same signal. SIGXFSZ is ignored: a write beyond the file
// size limit fails with EFBIG, reported as a failed write.
void RemoveTempFilesOnSignals();

}  // namespace io
