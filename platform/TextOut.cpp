/*
 * Collects text in a fixed buffer and passes it to the system in blocks. The first Write opens the
 * file; Flush hands the block to WriteOut, which repeats the system write until no bytes remain.
 */
#include "TextOut.h"

#include "SysUtils.h"
#include "SystemFiles.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int FileNotOpenForOutput = 105;
}

TTextFile Output(TTextFile::StandardOutput{});

TTextFile::~TTextFile()
{
    // An exception that left a destructor would end the program.
    try {
        Flush();
    } catch (...) {
    }
}

void TTextFile::Assign(TFileHandle handle)
{
    FHandle = handle;
    FStandard = false;
    FOpen = false;
    FDevice = false;
    FCount = 0;
}

void TTextFile::Open()
{
    if (FStandard)
        FHandle = SystemFiles::StandardOutput();
    if (FHandle == NoHandle)
        throw EInOutError(FileNotOpenForOutput);
    FDevice = SystemFiles::IsDevice(FHandle);
    FOpen = true;
}

void TTextFile::Write(std::string_view text)
{
    if (!FOpen)
        Open();
    while (!text.empty()) {
        // With 120 bytes pending, a 20-byte text goes in as 8 bytes, a flush, then 12.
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
    // Emptied before the write: if WriteOut throws, the block is dropped and a later flush does
    // not send it again.
    FCount = 0;
    WriteOut(FBuffer, size);
}

void TTextFile::WriteOut(const char *data, std::size_t size)
{
    while (size > 0) {
        int error = 0;
        const std::size_t written = SystemFiles::Write(FHandle, data, size, error);
        if (written == 0)
            throw EInOutError(error);
        data += written;
        size -= written;
    }
}

void WriteLn(TTextFile &file, std::string_view text)
{
    file.Write(text);
    file.Write("\r\n");
    if (file.IsDevice())
        file.Flush();
}
