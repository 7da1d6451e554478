#include "TextOut.h"

#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define write _write
#else
#include <unistd.h>
#endif

namespace {
constexpr int FileNotOpenForOutput = 105;
}

TTextFile Output(1);

TTextFile::~TTextFile()
{
    try {
        Flush();
    } catch (...) {
    }
}

void TTextFile::Assign(int handle)
{
    FHandle = handle;
    FOpen = false;
    FDevice = false;
    FCount = 0;
}

void TTextFile::Open()
{
    if (FHandle == NoHandle)
        throw EInOutError(FileNotOpenForOutput);
    FDevice = isatty(FHandle) != 0;
    FOpen = true;
}

void TTextFile::Write(std::string_view text)
{
    if (!FOpen)
        Open();
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), BufferSize - FCount);
        std::memcpy(FBuffer + FCount, text.data(), n);
        FCount += n;
        text.remove_prefix(n);
        if (FCount == BufferSize)
            Flush();
    }
}

void TTextFile::Flush()
{
    if (FCount == 0)
        return;
    const std::size_t size = FCount;
    FCount = 0;
    WriteOut(FBuffer, size);
}

void TTextFile::WriteOut(const char *data, std::size_t size)
{
    while (size > 0) {
        const auto written = write(FHandle, data, static_cast<unsigned>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WriteLn(TTextFile &file, std::string_view text)
{
    file.Write(text);
    file.Write("\r\n");
    if (file.IsDevice())
        file.Flush();
}

void ClaimStandardHandles()
{
#ifdef _WIN32
    if (_get_osfhandle(1) < 0)
        Output.Assign(TTextFile::NoHandle);
#else
    std::signal(SIGPIPE, SIG_IGN);
    for (int handle = 0; handle <= 2; ++handle) {
        if (fcntl(handle, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (handle == 1)
            Output.Assign(TTextFile::NoHandle);
        // Read-only for standard output, so that whatever else writes there fails as Output does.
        const int placeholder = open("/dev/null", handle == 2 ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != handle) {
            dup2(placeholder, handle);
            close(placeholder);
        }
    }
#endif
}
