#pragma once

// What the text files need of the system; each back end has its own.

#include "TextOut.h"

#include <cstddef>

namespace SystemFiles {

// The handle of the process's standard output, or TTextFile::NoHandle when it has none.
TFileHandle StandardOutput();

// Whether handle is a terminal or a console, which gets each line at once.
bool IsDevice(TFileHandle handle);

// Writes some of size bytes at data; the count written, or 0 with the system's error code in
// error.
std::size_t Write(TFileHandle handle, const char *data, std::size_t size, int &error);

} // namespace SystemFiles
