#include "StdCtrls.h"

#include "Forms.h"
#include "NamedAccessible.h"
#include "Native.h"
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

// A child window of the system's class windowClass on owner, with the id that owner gives its
// next control.
std::unique_ptr<TControl::Impl> CreateControl(TForm *owner, const wchar_t *windowClass, DWORD style,
                                              DWORD extendedStyle)
{
    TForm::Impl &form = owner->Native();
    const INT_PTR id = form.NextControlId();
    HWND handle = CreateWindowExW(
        extendedStyle, windowClass, L"", style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
        form.Handle, reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (handle == nullptr)
        throw Exception("Contrôle refusé : erreur " + std::to_string(GetLastError()));
    return std::make_unique<TControl::Impl>(form, handle);
}

} // namespace

TControl::TControl(TForm *owner, std::unique_ptr<Impl> impl) : FImpl(std::move(impl))
{
    owner->Native().Controls.emplace_back(this);
    SendMessageW(FImpl->Handle, WM_SETFONT, reinterpret_cast<WPARAM>(FImpl->Owner.Font), FALSE);
}

TControl::~TControl()
{
    if (FImpl->Procedure != nullptr)
        RemoveWindowSubclass(FImpl->Handle, FImpl->Procedure, SubclassId);
}

// The form knows the control by its id, not by the layout's name.
void TControl::SetName(std::string_view) {}

void TControl::SetBounds(const TBounds &bounds)
{
    FImpl->Bounds = bounds;
    FImpl->Rescale();
}

void TControl::Impl::Rescale()
{
    SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Owner.Font), TRUE);
    SetWindowPos(Handle, nullptr, Owner.Scale(Bounds.Left), Owner.Scale(Bounds.Top),
                 Owner.Scale(Bounds.Width), Owner.Scale(Bounds.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog manager's Tab, which would make the button the default one, leaves it as it is;
// Enter presses the focused button through the form.
TButton::TButton(TForm *owner) : TControl(owner, CreateControl(owner, L"BUTTON", BS_PUSHBUTTON, 0))
{
    Native().Procedure = &ButtonProcedure;
    SetWindowSubclass(Native().Handle, &ButtonProcedure, SubclassId, 0);
}

void TButton::SetCaption(std::string_view caption)
{
    SetWindowTextW(Native().Handle, Widen(caption).c_str());
}

TEdit::TEdit(TForm *owner)
    : TControl(owner, CreateControl(owner, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE))
{
    // The system's default stops a single-line edit at some 32,000 characters.
    SendMessageW(Native().Handle, EM_SETLIMITTEXT, 0, 0);
    Native().Procedure = &EditProcedure;
    SetWindowSubclass(Native().Handle, &EditProcedure, SubclassId,
                      reinterpret_cast<DWORD_PTR>(&Native().AccessibleName));
}

void TEdit::SetAccessibleName(std::string_view name)
{
    Native().AccessibleName = Widen(name);
}

std::string TEdit::Text() const
{
    HWND handle = Native().Handle;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void TEdit::SetText(std::string_view text)
{
    SetWindowTextW(Native().Handle, Widen(text).c_str());
}
