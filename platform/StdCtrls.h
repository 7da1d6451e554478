#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <memory>
#include <string>
#include <string_view>

class TForm;

// A control on a form, owned by the form from its construction on: the form destroys it. The
// back end keeps the toolkit's control in Impl.
class TControl : public TObject
{
public:
    ~TControl() override;

    // The layout's name of the control.
    void SetName(std::string_view name);
    // The place and size in the form's client area, at 96 dots per inch.
    void SetBounds(const TBounds &bounds);

    // The back end's part.
    struct Impl;
    Impl &Native() const { return *FImpl; }

protected:
    // Takes impl, the toolkit's control just made on owner, and gives itself to owner.
    TControl(TForm *owner, std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> FImpl;
};

// A push button whose OnClick runs inside the application's guard. With the focus, Space,
// Enter and keypad Enter press it; it is never a default button.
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
