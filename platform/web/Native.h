#pragma once

// The web back end's part of the layer's objects: the page's handles of the elements that
// stand for forms and controls (Dom.h), and the end of the program.

#include "Application.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

struct TForm::Impl
{
    // The form's panel.
    int Handle;
    std::vector<std::unique_ptr<TControl>> Controls;

    // Shows the panel with the focus on the first control.
    void Show() const;
};

struct TControl::Impl
{
    // The control's element, in its form's client area.
    int Handle;
};

struct TApplication::Impl
{
    // The program's name, that of its script.
    std::string ExeName;

    // Ends the program as the end of Run does elsewhere: destroys the forms, unhooks the
    // page's events and exits with code 0, which writes standard output out and tells the
    // page (its onExit).
    [[noreturn]] static void Terminate(TApplication &application);
};
