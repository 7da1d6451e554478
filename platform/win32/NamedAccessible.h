#pragma once

#include <cstdint>
#include <string>

struct HWND__;
using HWND = HWND__ *;

// The answer of a control's window procedure to WM_GETOBJECT (wParam, lParam): for the client
// object, the system's standard accessible object of window under the name given, which no
// label on the form gives it; for any other object, 0, which asks the system for its own.
std::intptr_t AnswerGetObject(HWND window, std::uintptr_t wParam, std::intptr_t lParam,
                              const std::wstring &name) noexcept;
