#pragma once

#include "AppUtils.h"
#include "Application.h"
#include "Classes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Exception;
class TControl;

// A top-level window, drawn in the page as a panel with a caption bar; its layout's setupUi
// gives it its name, caption, rectangle and controls.
class TForm : public TObject
{
public:
    TForm();
    ~TForm() override;

    // The page's handle of the form's panel.
    int Handle() const { return FHandle; }

    // The layout's name of the form, which its panel takes as id.
    void SetName(std::string_view name);
    // The caption bar's text, which the page also takes as its title.
    void SetCaption(std::string_view caption);
    // The outer rectangle on the page, frame and caption bar included.
    void SetBounds(const TBounds &bounds);

    // Takes ownership of control; called by the control once made.
    void InsertControl(TControl *control);

    // Shows the panel with the focus on the first control.
    void Show();

private:
    int FHandle;
    std::vector<std::unique_ptr<TControl>> FControls;
};

// The program's application object: it owns the forms and hands the page's events to them.
class TApplication : public TApplicationCore
{
public:
    // Keeps only the program's name, that of its script: the rest of the command line is
    // never read.
    TApplication(int argc, char **argv);

    // Hooks the page's events: leaving the page flushes standard output.
    void Initialize();

    // Shows the main form and leaves the rest to the page's events: it never returns, and the
    // application and its forms live until the main form is closed.
    [[noreturn]] void Run();

    // Ends the program as the end of Run does elsewhere: destroys the forms, unhooks the
    // page's events and exits with code 0, which writes standard output out and tells the
    // page (its onExit).
    [[noreturn]] void Terminate();

    // The script's name as ExeNameToTitle gives it.
    std::string Title() const override;
    void ShowException(const Exception &E) override;

protected:
    // Says so in the error box; the page stays without the form.
    void FormNotCreated(const std::exception &E) override;

private:
    std::string FExeName;
};
