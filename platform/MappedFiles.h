// Files mapped into memory, watched for being cut short while mapped.
//
// Reading a mapped page past the current end of its file raises SIGBUS, which
// would end the program. While a mapping is registered here, a bus error
// inside it instead replaces the mapping from the faulting page to its end by
// zero pages and marks the mapping as cut, so that the reader can finish its
// row, find out and report the file. Bus errors elsewhere go to the handler
// that was installed before, or end the program as usual.
#pragma once

#include <cstddef>

namespace platform::mapped {

// Registers the mapping of nBytes at pBegin (page-aligned, as mmap gives it).
// Returns its slot, or -1 when every slot is taken (the caller then reads the
// file instead of mapping it).
int Register(const void* pBegin, std::size_t nBytes);

// Whether the mapping in iSlot lost pages since it was registered.
bool WasCut(int iSlot);

// Forgets the mapping in iSlot; call before unmapping it.
void Release(int iSlot);

}  // namespace platform::mapped
