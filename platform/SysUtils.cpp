/*
 * Builds the input/output error's message and turns integers into text.
 */
#include "SysUtils.h"

#include <charconv>

EInOutError::EInOutError(int errorCode)
    : Exception("Erreur E/S " + std::to_string(errorCode)), FErrorCode(errorCode)
{
}

std::string IntToStr(std::int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars has room.
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return std::string(digits, result.ptr);
}
