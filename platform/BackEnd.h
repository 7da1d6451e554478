#pragma once

// The contract of the layer's back ends (qt/, win32/, web/, chosen when CMake configures): of
// TForm, TButton, TEdit and TApplication, src/, the code that uilayout.py makes of a layout and
// the layer's shared files use what these concepts name, and no more. BackEnd.cpp checks every
// build against them; that their users keep to them is for review.
//
// Each class is declared once, in the shared headers (Forms.h, StdCtrls.h, Application.h);
// each back end defines their members that need its toolkit, and keeps its own state behind
// the class's Impl, which only the back end defines, so that no toolkit header reaches the
// shared ones. The back end is a choice made at build time, so nothing is virtual for it: not
// a control's functions, nor the application object's display of errors, which the linker
// takes from the one back end built; a test that must see the errors sets OnException instead.
// What is the same with every toolkit is defined once beside the declarations (Application.cpp,
// StdCtrls.cpp). The one virtual function is TObject's destructor, which lets a form own its
// controls, and the application object its forms, whatever their class.

#include "AppUtils.h"
#include "Application.h"
#include "Classes.h"

#include <concepts>
#include <string>
#include <string_view>

// Classes.h: TObject, the root of forms and controls, with a virtual destructor, and
// TNotifyEvent, a std::function<void(TObject *Sender)>. Application.h: the one Application.

// A form: the base of the program's forms, which the application object owns and destroys
// through TObject, and what its layout's setupUi gives it.
template <class Form>
concept LayerForm = std::derived_from<Form, TObject> && std::default_initializable<Form> &&
    requires(Form &form, std::string_view text, const TBounds &bounds)
{
    form.SetName(text);
    form.SetCaption(text);
    // The outer rectangle, frame included, at 96 dots per inch.
    form.SetBounds(bounds);
};

// A control that a layout's setupUi makes on a form, which owns it from then on.
template <class Control, class Form>
concept LayerControl = std::derived_from<Control, TObject> &&
    std::constructible_from<Control, Form *> &&
    requires(Control &control, std::string_view text, const TBounds &bounds)
{
    control.SetName(text);
    // The place and size in the form's client area, at 96 dots per inch.
    control.SetBounds(bounds);
};

// A push button: each click, and Click, runs OnClick when it is set, inside GuardedCall.
template <class Button, class Form>
concept LayerButton = LayerControl<Button, Form> && requires(Button &button, std::string_view text)
{
    button.SetCaption(text);
    requires std::same_as<decltype(button.OnClick), TNotifyEvent>;
    button.Click();
};

// A single-line edit box with no length limit; its text is UTF-8. SetAccessibleName gives it
// the name that screen readers say, since no label names it.
template <class Edit, class Form>
concept LayerEdit = LayerControl<Edit, Form> &&
    requires(Edit &edit, const Edit &constEdit, std::string_view text)
{
    edit.SetText(text);
    edit.SetAccessibleName(text);
    requires std::same_as<decltype(constEdit.Text()), std::string>;
};

// The program's application object, made once in main from its command line: Initialize,
// CreateForm for each form, then Run, which shows the main form and runs until it is closed.
template <class App, class Form>
concept LayerApplication = std::constructible_from<App, int, char **> &&
    requires(App &application, Form *&form)
{
    application.Initialize();
    application.CreateForm(form);
    application.Run();
    requires std::same_as<decltype(application.MainForm()), Form *>;
};
