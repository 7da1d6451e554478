#include "AppUtils.h"

#include <filesystem>
#include <string_view>

namespace {

// The lower-case form of a capital letter of the Latin, Greek and Cyrillic alphabets; any
// other code point as it is.
char32_t ToLower(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c == 0x178)
        return 0xFF;
    const bool evenCapitals =
        (c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177);
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapitals && c % 2 == 0) || (oddCapitals && c % 2 == 1))
        return c + 1;
    return c;
}

// Decodes the UTF-8 sequence at text[i], moving i past it; a malformed byte stands for itself
// and is returned with the high bit of the result set, so that it is never taken for a letter.
char32_t Decode(std::string_view text, std::size_t &i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead < 0x80 || extra == 0 || i + extra > text.size())
        return lead < 0x80 ? lead : 0x80000000u | lead;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0x80000000u | lead;
        c = (c << 6) | (next & 0x3F);
    }
    i += extra;
    return c;
}

void Encode(char32_t c, std::string &out)
{
    if (c & 0x80000000u)
        out += static_cast<char>(c & 0xFF);
    else if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
        out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else if (c < 0x10000)
        out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    else
        out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

} // namespace

std::string ErrorBoxText(const std::string &message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string ExeNameToTitle(const std::string &path)
{
    // Where the system writes paths with backslashes, it reads slashes as well.
    const bool backslashes = std::filesystem::path::preferred_separator == '\\';
    const std::size_t folderEnd = path.find_last_of(backslashes ? "/\\" : "/");
    const std::string_view name =
        std::string_view(path).substr(folderEnd == std::string::npos ? 0 : folderEnd + 1);
    const std::string_view stem = name.substr(0, name.find('.'));
    std::string title;
    for (std::size_t i = 0; i < stem.size();) {
        const bool first = i == 0;
        const char32_t c = Decode(stem, i);
        Encode(first ? c : ToLower(c), title);
    }
    return title;
}

int FontHeight(int points, int dpi)
{
    return (points * dpi + 36) / 72;
}
