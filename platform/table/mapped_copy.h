#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// One piece of a file seen through a read-only mapping: `length` bytes at `offset` (both
// from the start of the mapping) copied to `to`.
struct MappedPiece {
  char* to;
  std::uint64_t offset;
};

// Copies `count` pieces of `length` bytes each out of a mapping. Returns false, instead of
// the bus error that would end the program, when another process shortens the file while
// a page is being read; what was copied by then is not to be used.
//
// The guard works on any thread that leaves SIGBUS unblocked, several at a time: the
// program's own thread and its worker threads (platform/base/signal_free_thread.h). The
// bus error goes to the thread whose read caused it, and the handler (installed for the
// process at the first copy) returns to the copy under way on that thread. On a thread
// that blocks SIGBUS the handler cannot run, and such a bus error ends the program.
bool copy_from_mapping(const char* mapping, const MappedPiece* pieces, std::size_t count,
                       std::size_t length);

}  // namespace platform
