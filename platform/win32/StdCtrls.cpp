#include "StdCtrls.h"

#include "Forms.h"
#include "NamedAccessible.h"
#include "SysUtils.h"
#include "WideText.h"

#include <windows.h>

#include <commctrl.h>

namespace {

constexpr UINT_PTR SubclassId = 1;

// A button's own procedure before the system's: a style set to that of a default button, as
// the dialog manager sets it on the button that Tab reaches, stays a plain push button's.
LRESULT CALLBACK ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR)
{
    if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_PUSHBUTTON;
    return DefSubclassProc(window, message, wParam, lParam);
}

// An edit box's own procedure before the system's: its accessible object, named.
LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR edit)
{
    if (message == WM_GETOBJECT) {
        const std::wstring &name = *reinterpret_cast<const std::wstring *>(edit);
        if (!name.empty())
            if (const LRESULT answer = AnswerGetObject(window, wParam, lParam, name))
                return answer;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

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

TButton::TButton(TForm *owner) : TControl(owner, L"BUTTON", BS_PUSHBUTTON, 0)
{
    SetWindowSubclass(Handle(), &ButtonProcedure, SubclassId, 0);
}

TButton::~TButton()
{
    RemoveWindowSubclass(Handle(), &ButtonProcedure, SubclassId);
}

void TButton::SetCaption(std::string_view caption)
{
    SetWindowTextW(Handle(), Widen(caption).c_str());
}

TEdit::TEdit(TForm *owner) : TControl(owner, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)
{
    // The system's default stops a single-line edit at some 32,000 characters.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(Handle(), &EditProcedure, SubclassId,
                      reinterpret_cast<DWORD_PTR>(&FAccessibleName));
}

TEdit::~TEdit()
{
    RemoveWindowSubclass(Handle(), &EditProcedure, SubclassId);
}

void TEdit::SetAccessibleName(std::string_view name)
{
    FAccessibleName = Widen(name);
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
