#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The base of every error the program reports: a message, shown as it stands.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}

    const std::string &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// An input/output failure with its code; the message is "Erreur E/S <code>".
class EInOutError : public Exception
{
public:
    explicit EInOutError(int errorCode);

    int ErrorCode() const noexcept { return FErrorCode; }

private:
    int FErrorCode;
};

// Decimal text of value: a minus sign when negative, no padding or grouping.
std::string IntToStr(std::int32_t value);
