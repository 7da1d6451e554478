/*
 * Converts between UTF-8 and UTF-16 in two passes: a first call with no buffer returns the size,
 * and a second fills a string of that size.
 */
#include "WideText.h"

#include <windows.h>

#include <limits>
#include <new>

namespace {

int Length(std::size_t size)
{
    // The system calls take an int length, so a larger size is refused before the cast could
    // change it.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::bad_alloc();
    return static_cast<int>(size);
}

} // namespace

std::wstring Widen(std::string_view text)
{
    // The system call fails on a length of 0, so empty text returns early.
    if (text.empty())
        return {};
    const int size = Length(text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = Length(text.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
    return narrow;
}
