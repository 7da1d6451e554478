#pragma once

#include <cstdint>

// An operating-system handle of an open file: a descriptor on POSIX systems, a HANDLE on
// Windows.
using TFileHandle = std::intptr_t;

// No handle: a file that is not open, or a standard handle that the process lacks.
inline constexpr TFileHandle NoHandle = -1;
