#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <string>
#include <string_view>

struct HWND__;
using HWND = HWND__ *;
class TForm;

// A child window of a form, owned by it: the form destroys it.
class TControl : public TObject
{
public:
    HWND Handle() const { return FHandle; }
    int Id() const { return FId; }
    const std::string &Name() const { return FName; }

    void SetName(std::string_view name);
    // The place and size in the form's client area at 96 dots per inch; the form scales them
    // to its screen's density.
    void SetBounds(const TBounds &bounds);
    const TBounds &Bounds() const { return FBounds; }

    // Puts the control at its bounds for the form's density, in the form's font.
    void Rescale();

protected:
    TControl(TForm *owner, const wchar_t *windowClass, unsigned long style,
             unsigned long extendedStyle);

private:
    TForm *FOwner;
    HWND FHandle = nullptr;
    int FId;
    std::string FName;
    TBounds FBounds{0, 0, 0, 0};
};

// A push button whose OnClick runs inside the application's guard.
class TButton : public TControl
{
public:
    explicit TButton(TForm *owner);

    void SetCaption(std::string_view caption);
    // Runs OnClick, when set, inside the guard.
    void Click();

    TNotifyEvent OnClick;
};

// A single-line edit box with no length limit; its text is UTF-8.
class TEdit : public TControl
{
public:
    explicit TEdit(TForm *owner);

    std::string Text() const;
    void SetText(std::string_view text);
};
