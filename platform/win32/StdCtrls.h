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
    // The layout's name of the control; the form knows it by its id.
    void SetName(std::string_view) {}
    // The place and size in the form's client area at 96 dots per inch; the form scales them
    // to its screen's density.
    void SetBounds(const TBounds &bounds);

    // Puts the control at its bounds for the form's density, in the form's font.
    void Rescale();

protected:
    TControl(TForm *owner, const wchar_t *windowClass, unsigned long style,
             unsigned long extendedStyle);

private:
    TForm *FOwner;
    HWND FHandle = nullptr;
    TBounds FBounds{0, 0, 0, 0};
};

// A push button whose OnClick runs inside the application's guard. It is never the default
// button: the dialog manager's Tab, which would make it one, leaves it as it is, and Enter
// presses the focused button through the form (see TForm).
class TButton : public TControl
{
public:
    explicit TButton(TForm *owner);
    ~TButton() override;

    void SetCaption(std::string_view caption);
    // Runs OnClick, when set, inside the guard; a click does.
    void Click();

    TNotifyEvent OnClick;
};

// A single-line edit box with no length limit; its text is UTF-8.
class TEdit : public TControl
{
public:
    explicit TEdit(TForm *owner);
    ~TEdit() override;

    // The name that screen readers give the box, which shows no label: the client object's
    // name in the system's accessibility interface.
    void SetAccessibleName(std::string_view name);

    std::string Text() const;
    void SetText(std::string_view text);

private:
    std::wstring FAccessibleName;
};
