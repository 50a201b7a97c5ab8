// Whole reads and writes on a file descriptor, retried over short transfers and signals,
// and the reason for a failed system call in the user's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Reads exactly n bytes at the offset; false on failure or when the file ends first.
bool read_at(int fd, void* buf, std::size_t n, std::uint64_t offset);
// Writes all n bytes at the offset; false on failure.
bool write_at(int fd, const void* buf, std::size_t n, std::uint64_t offset);

// The errno value that the program's own checks give when a name stands for something other
// than a regular file or a folder (a FIFO, a device, a socket), which no system call reports
// by itself.
inline constexpr int kNotRegularFile = 0x10000;

// The reason for a failed system call with this errno (or kNotRegularFile), in code page 437
// Portuguese.
std::string reason_for(int error_number);

}  // namespace platform
