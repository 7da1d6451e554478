/*
 * Sends bytes with a single system write that may be partial, leaving the caller to come back with
 * the rest.
 */
#include "PosixFiles.h"

#include <cerrno>
#include <unistd.h>

std::size_t PosixFiles::Write(int descriptor, const char *data, std::size_t size, int &error)
{
    for (;;) {
        const ssize_t written = write(descriptor, data, size);
        if (written > 0)
            return static_cast<std::size_t>(written);
        if (written < 0 && errno == EINTR)
            continue;
        // A return of zero sets no errno, so EIO stands in.
        error = written < 0 ? errno : EIO;
        return 0;
    }
}
