#pragma once
// Whole reads and writes at an offset of a device or image file, retried past short transfers
// and signals. Both return 0 or an errno value.

#include <cstddef>
#include <cstdint>

// endOfFileError: what a read that meets the end of the file returns.
int ReadFullyAt(int fd, std::int64_t offset, void* buffer, std::size_t size, int endOfFileError);
// A write that stops short without an error returns EIO.
int WriteFullyAt(int fd, std::int64_t offset, const void* buffer, std::size_t size);
