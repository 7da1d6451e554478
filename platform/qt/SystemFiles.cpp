/*
 * Supplies standard output, the terminal test and writing on POSIX descriptors.
 * ClaimStandardHandles has to run before Output opens, as it sets the flag that StandardOutput
 * reads.
 */
#include "SystemFiles.h"

#include "PosixFiles.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool StandardOutputClosed = false;
}

TFileHandle SystemFiles::StandardOutput()
{
    return StandardOutputClosed ? NoHandle : STDOUT_FILENO;
}

bool SystemFiles::IsDevice(TFileHandle handle)
{
    return isatty(static_cast<int>(handle)) != 0;
}

std::size_t SystemFiles::Write(TFileHandle handle, const char *data, std::size_t size, int &error)
{
    return PosixFiles::Write(static_cast<int>(handle), data, size, error);
}

void ClaimStandardHandles()
{
    std::signal(SIGPIPE, SIG_IGN);
    // In rising order, because open returns the lowest free descriptor: with those below taken,
    // the placeholder normally lands on handle itself.
    for (int handle = 0; handle <= 2; ++handle) {
        // Only EBADF means that the descriptor is closed.
        if (fcntl(handle, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (handle == STDOUT_FILENO)
            StandardOutputClosed = true;
        // Read-only for standard output, so that whatever else writes there fails as Output does.
        const int placeholder = open("/dev/null", handle == 2 ? O_WRONLY : O_RDONLY);
        // A placeholder that landed elsewhere is copied into place and its spare descriptor
        // closed.
        if (placeholder >= 0 && placeholder != handle) {
            dup2(placeholder, handle);
            close(placeholder);
        }
    }
}
