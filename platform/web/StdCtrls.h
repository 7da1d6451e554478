#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <string>
#include <string_view>

class TForm;

// An element in a form's client area, owned by the form: the form destroys it.
class TControl : public TObject
{
public:
    ~TControl() override;

    // The page's handle of the element.
    int Handle() const { return FHandle; }
    // The layout's name of the control, which its element takes as id.
    void SetName(std::string_view name);
    // The place and size in the form's client area, in CSS pixels.
    void SetBounds(const TBounds &bounds);

protected:
    // Takes handle, the element just made in owner's client area, and gives it to owner.
    TControl(TForm *owner, int handle);

private:
    int FHandle;
};

// A push button whose OnClick runs inside the application's guard.
class TButton : public TControl
{
public:
    explicit TButton(TForm *owner);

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

    // The name that screen readers give the box, which shows no label.
    void SetAccessibleName(std::string_view name);

    std::string Text() const;
    void SetText(std::string_view text);
};
