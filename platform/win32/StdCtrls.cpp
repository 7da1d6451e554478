#include "StdCtrls.h"

#include "Forms.h"
#include "SysUtils.h"
#include "WideText.h"

#include <windows.h>

TControl::TControl(TForm *owner, const wchar_t *windowClass, unsigned long style,
                   unsigned long extendedStyle)
    : FOwner(owner)
{
    const INT_PTR id = owner->NextControlId();
    FHandle = CreateWindowExW(
        extendedStyle, windowClass, L"", style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
        owner->Handle(), reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (FHandle == nullptr)
        throw Exception("Contrôle refusé : erreur " + std::to_string(GetLastError()));
    owner->InsertControl(this);
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(owner->Font()), FALSE);
}

void TControl::SetBounds(const TBounds &bounds)
{
    FBounds = bounds;
    Rescale();
}

void TControl::Rescale()
{
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FOwner->Font()), TRUE);
    SetWindowPos(FHandle, nullptr, FOwner->Scale(FBounds.Left), FOwner->Scale(FBounds.Top),
                 FOwner->Scale(FBounds.Width), FOwner->Scale(FBounds.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TButton::TButton(TForm *owner) : TControl(owner, L"BUTTON", BS_PUSHBUTTON, 0) {}

void TButton::SetCaption(std::string_view caption)
{
    SetWindowTextW(Handle(), Widen(caption).c_str());
}

TEdit::TEdit(TForm *owner) : TControl(owner, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)
{
    // The system's default stops a single-line edit at some 32,000 characters.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

std::string TEdit::Text() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void TEdit::SetText(std::string_view text)
{
    SetWindowTextW(Handle(), Widen(text).c_str());
}
