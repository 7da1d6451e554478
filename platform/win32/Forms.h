#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Exception;
class TButton;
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
    // The dots per inch of the screen the form is on; the layout is at 96.
    unsigned Dpi() const { return FDpi; }
    int Scale(int value) const;

    // The layout's name of the form; Windows has no use for it.
    void SetName(std::string_view) {}
    void SetCaption(std::string_view caption);
    // The outer rectangle, frame included, at 96 dots per inch.
    void SetBounds(const TBounds &bounds);
    // Notes that button's OnClick is the form's method called handler; Loaded binds it.
    void BindClick(TButton *button, std::string_view handler);

    // The id of the next control made on the form.
    int NextControlId() const;
    // Takes ownership of control, made with the id NextControlId gave; called by the control.
    void InsertControl(TControl *control);

    // Shows the form with the show command the process was started with.
    void Show();

    // What the form's window procedure hands it: every message but those of its creation.
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

protected:
    // Binds each OnClick that the layout names to the method that findMethod finds, and puts
    // the focus on the first control. Throws Exception on a name that findMethod does not know.
    void Loaded(const TMethodFinder &findMethod);

private:
    friend class TFormWindowClass;

    void Rescale(unsigned dpi);

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    unsigned FDpi = 96;
    HWND FFocus = nullptr;
    std::vector<std::unique_ptr<TControl>> FControls;
    THandlerNames FHandlerNames;
};

// The program's application object: it owns the forms and runs the message loop.
class TApplication
{
public:
    // Takes hold of the standard handles (ClaimStandardHandles) before anything else. The
    // command line is never read.
    TApplication(int argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Makes the common controls and the form's window class ready.
    void Initialize();

    // Creates a form and stores it in reference; the first one becomes the main form.
    template <class T> void CreateForm(T *&reference)
    {
        auto form = CreateFormGuarded([] { return new T; });
        reference = static_cast<T *>(form);
    }

    // Shows the main form and runs the message loop until the main form is closed.
    void Run();

    // The executable's name as ExeNameToTitle gives it.
    std::string Title() const;

    // The first form created, whose closing ends the loop; nullptr before.
    TForm *MainFormOrNull() const;

    // Reports an error that escaped a handler: to OnException when set, else ShowException.
    void HandleException(TObject *Sender, const Exception &E);
    // The default error display: the system's message box with the stop icon and one OK
    // button, owned by the active form, the title as caption and ErrorBoxText(message) as text.
    void ShowException(const Exception &E);

    std::function<void(TObject *Sender, const Exception &E)> OnException;

private:
    TForm *CreateFormGuarded(const std::function<TForm *()> &create);

    std::vector<std::unique_ptr<TForm>> FForms;
    TForm *FMainForm = nullptr;
};

extern TApplication *Application;
