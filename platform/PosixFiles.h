#pragma once

// What the back ends that run on a POSIX system share of their system files.

#include <cstddef>

namespace PosixFiles {

// Writes some of size bytes at data to descriptor, again while a signal interrupts it before
// anything is written; the count written, or 0 with errno (EIO when there is none) in error.
std::size_t Write(int descriptor, const char *data, std::size_t size, int &error);

} // namespace PosixFiles
