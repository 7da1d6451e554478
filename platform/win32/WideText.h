#pragma once

#include <string>
#include <string_view>

// UTF-8, the layer's text, to UTF-16, the system's, and back; a malformed sequence becomes
// U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
