#pragma once

// The Win32 back end's part of the layer's objects: the windows that stand for forms and
// controls, and the application's hold on COM.

#include "Application.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

struct TForm::Impl
{
    HWND Handle = nullptr;
    HFONT Font = nullptr;
    unsigned Dpi = 96;
    // The control that had the focus when the form was last active.
    HWND Focus = nullptr;
    std::vector<std::unique_ptr<TControl>> Controls;

    // value, in pixels at 96 dots per inch, at the dots per inch of the form's screen.
    int Scale(int value) const;
    // The id of the next control made on the form.
    int NextControlId() const;
    // Shows the form with the show command the process was started with; the focus goes to
    // the first control in tab order, or back where it was when the form was shown before.
    void Show();
    // What the form's window procedure hands it: every message but those of its creation.
    LRESULT HandleMessage(TForm &form, UINT message, WPARAM wParam, LPARAM lParam);
    // The form's font and its controls' places for the dots per inch of a new screen.
    void Rescale(unsigned dpi);
};

// A control's child window; the form scales its bounds to its screen's density.
struct TControl::Impl
{
    Impl(TForm::Impl &owner, HWND handle) : Owner(owner), Handle(handle) {}

    TForm::Impl &Owner;
    HWND Handle;
    TBounds Bounds{0, 0, 0, 0};
    // An edit box's name for screen readers: its client object's name in the system's
    // accessibility interface.
    std::wstring AccessibleName;
    // The control's own procedure before the system's, removed with the control.
    SUBCLASSPROC Procedure = nullptr;

    // Puts the control at its bounds for the form's density, in the form's font.
    void Rescale();
};

struct TApplication::Impl
{
    ~Impl();

    bool ComInitialized = false;
};
