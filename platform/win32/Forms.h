#pragma once

#include "AppUtils.h"
#include "Application.h"
#include "Classes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Exception;
class TControl;

struct HWND__;
using HWND = HWND__ *;
struct HFONT__;
using HFONT = HFONT__ *;

// A top-level window; its layout's setupUi gives it its name, caption, rectangle and controls.
class TForm : public TObject
{
public:
    TForm();
    ~TForm() override;

    HWND Handle() const { return FHandle; }
    HFONT Font() const { return FFont; }
    // value, in pixels at 96 dots per inch, at the dots per inch of the form's screen.
    int Scale(int value) const;

    // The layout's name of the form; Windows has no use for it.
    void SetName(std::string_view) {}
    void SetCaption(std::string_view caption);
    // The outer rectangle, frame included, at 96 dots per inch.
    void SetBounds(const TBounds &bounds);

    // The id of the next control made on the form.
    int NextControlId() const;
    // Takes ownership of control, made with the id NextControlId gave; called by the control.
    void InsertControl(TControl *control);

    // Shows the form with the show command the process was started with; the focus goes to
    // the first control in tab order, or back where it was when the form was shown before.
    void Show();

    // What the form's window procedure hands it: every message but those of its creation.
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    friend class TFormWindowClass;

    void Rescale(unsigned dpi);

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    unsigned FDpi = 96;
    HWND FFocus = nullptr;
    std::vector<std::unique_ptr<TControl>> FControls;
};

// The program's application object: it owns the forms and runs the message loop.
class TApplication : public TApplicationCore
{
public:
    // Takes hold of the standard handles (ClaimStandardHandles) before anything else. The
    // command line is never read.
    TApplication(int argc, char **argv);
    ~TApplication() override;

    // Makes the common controls ready, and COM for the accessibility interface.
    void Initialize();

    // Shows the main form and runs the message loop until the main form is closed.
    void Run();

    std::string Title() const override;

    // The system's message box with the stop icon and one OK button, owned by the active form,
    // the title as caption and ErrorBoxText(message) as text.
    void ShowException(const Exception &E) override;

protected:
    // Says so in the system's message box and ends the process with exit code 1.
    void FormNotCreated(const std::exception &E) override;

private:
    bool FComInitialized = false;
};
