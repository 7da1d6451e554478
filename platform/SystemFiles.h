#pragma once

// What the text files need of the system, and the program's hold on its standard handles;
// each back end has its own, in its SystemFiles.cpp.

#include "FileHandle.h"

#include <cstddef>

namespace SystemFiles {

// The handle of the process's standard output, or NoHandle when it has none.
TFileHandle StandardOutput();

// Whether handle is a terminal or a console, which gets each line at once.
bool IsDevice(TFileHandle handle);

// Writes some of size bytes at data; the count written, or 0 with the system's error code in
// error.
std::size_t Write(TFileHandle handle, const char *data, std::size_t size, int &error);

} // namespace SystemFiles

// To be called first thing at start-up. On POSIX systems, a broken pipe becomes a write error
// instead of a signal, and each of descriptors 0, 1 and 2 that is closed is taken by the null
// device, so that no file opened later can take its place; standard output is then none.
void ClaimStandardHandles();
