#include "SystemFiles.h"

#include "Dom.h"
#include "PosixFiles.h"
#include "TextOut.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <climits>
#include <unistd.h>

// A page's standard output is its console, which is always there and takes what it is given
// in blocks, as a file would; any other handle is a file of the system the script runs on.

TFileHandle SystemFiles::StandardOutput()
{
    return STDOUT_FILENO;
}

bool SystemFiles::IsDevice(TFileHandle handle)
{
    return handle != STDOUT_FILENO && isatty(static_cast<int>(handle)) != 0;
}

std::size_t SystemFiles::Write(TFileHandle handle, const char *data, std::size_t size, int &error)
{
    const std::size_t chunk = std::min<std::size_t>(size, INT_MAX);
    if (handle == STDOUT_FILENO) {
        listes_dom_write_console(data, static_cast<int>(chunk));
        return chunk;
    }
    return PosixFiles::Write(static_cast<int>(handle), data, chunk, error);
}

// A page has no signals and its standard output cannot be closed.
void ClaimStandardHandles() {}

// The page is being left: what standard output still holds goes to the console, silently
// on failure as at the end of a program.
extern "C" EMSCRIPTEN_KEEPALIVE void ListesPageHide()
{
    try {
        Output.Flush();
    } catch (...) {
    }
}
