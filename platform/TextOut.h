#pragma once

#include "FileHandle.h"

#include <cstddef>
#include <string_view>

// A text file open for output on an operating-system handle. It opens at its first write:
// a terminal or console gets each line at once, anything else through a 128-byte buffer
// written out whenever it fills and when the file is flushed or destroyed.
class TTextFile
{
public:
    static constexpr std::size_t BufferSize = 128;
    static constexpr TFileHandle NoHandle = ::NoHandle;

    // The process's standard output, asked of the system at each opening.
    struct StandardOutput
    {
    };

    explicit TTextFile(TFileHandle handle) : FHandle(handle) {}
    explicit TTextFile(StandardOutput) : FStandard(true) {}
    TTextFile(const TTextFile &) = delete;
    TTextFile &operator=(const TTextFile &) = delete;
    ~TTextFile(); // flushes; a failure there is silent

    // Appends text; throws EInOutError (105 without a handle, else the system's code).
    void Write(std::string_view text);
    // Writes out the buffer; throws EInOutError on failure.
    void Flush();

    // Points the file at another handle, closed: it opens again at its next write. Text
    // still in the buffer is dropped.
    void Assign(TFileHandle handle);
    bool IsDevice() const { return FDevice; }
    std::size_t Pending() const { return FCount; }

private:
    void Open();
    void WriteOut(const char *data, std::size_t size);

    TFileHandle FHandle = NoHandle;
    bool FStandard = false;
    bool FOpen = false;
    bool FDevice = false;
    char FBuffer[BufferSize];
    std::size_t FCount = 0;
};

// Writes text then a carriage return and a line feed.
void WriteLn(TTextFile &file, std::string_view text);

// The process's standard output.
extern TTextFile Output;
