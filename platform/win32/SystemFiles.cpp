#include "SystemFiles.h"

#include <windows.h>

#include <algorithm>
#include <limits>

TFileHandle SystemFiles::StandardOutput()
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return NoHandle;
    return reinterpret_cast<TFileHandle>(handle);
}

bool SystemFiles::IsDevice(TFileHandle handle)
{
    return GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_CHAR;
}

std::size_t SystemFiles::Write(TFileHandle handle, const char *data, std::size_t size, int &error)
{
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle), data, chunk, &written, nullptr)) {
        error = static_cast<int>(GetLastError());
        return 0;
    }
    if (written == 0)
        error = ERROR_WRITE_FAULT;
    return written;
}

// Windows has no signal for a broken pipe, and a process started without a standard output
// just has none: the text file asks for it at each opening.
void ClaimStandardHandles() {}
