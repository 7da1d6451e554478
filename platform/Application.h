#pragma once

#include "Classes.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Exception;
class TForm;

// The forms of an application object, which owns them: the first one made is the main form.
// What the application object does with them is the same with every toolkit.
class TFormList
{
public:
    TFormList() = default;
    TFormList(const TFormList &) = delete;
    TFormList &operator=(const TFormList &) = delete;

    // Makes a form with create and keeps it. When create throws a std::exception, hands it to
    // refused, keeps nothing and gives nullptr.
    TObject *Add(const std::function<TObject *()> &create,
                 const std::function<void(const std::exception &E)> &refused);
    // The first form kept; nullptr before, and once the forms are destroyed.
    TObject *Main() const { return FMain; }
    // Destroys the forms, in the order they were made.
    void Clear();

private:
    std::vector<std::unique_ptr<TObject>> FForms;
    TObject *FMain = nullptr;
};

// The program's application object, made once in main from its command line: it owns the
// forms, runs the toolkit's loop and reports the errors that escape handlers. The back end
// defines what needs the toolkit, and keeps its own state in Impl.
class TApplication
{
public:
    // Takes hold of the standard handles (ClaimStandardHandles) before anything else, and is the
    // program's Application until it is destroyed. It keeps only the program's name: the rest
    // of the command line is never read.
    TApplication(int argc, char **argv);
    // Destroys the forms first, while the toolkit is still there.
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Starts the toolkit; on Linux, without a display, says so on standard error and ends the
    // process with exit code 1.
    void Initialize();

    // Creates a form and stores it in reference; the first one becomes the main form. A
    // constructor that throws a std::exception is reported (FormNotCreated), and reference is
    // nullptr.
    template <class T> void CreateForm(T *&reference)
    {
        reference =
            static_cast<T *>(FForms.Add([]() -> TObject * { return new T; },
                                        [this](const std::exception &E) { FormNotCreated(E); }));
    }

    // The first form created; nullptr before, and once the forms are destroyed.
    TObject *MainFormOrNull() const { return FForms.Main(); }
    // The main form as a TForm; nullptr while there is none.
    TForm *MainForm() const;

    // Shows the main form and runs until it is closed. In a page, it leaves the rest to the
    // page's events and never returns: the program ends when the main form is closed.
    void Run();

    // The executable's name as ExeNameToTitle gives it.
    std::string Title() const;

    // Reports an error that escaped a handler: to OnException when set, else ShowException.
    void HandleException(TObject *Sender, const Exception &E);
    // The default error display: a modal box with the stop icon and one OK button, the title
    // as caption and ErrorBoxText(message) as text.
    void ShowException(const Exception &E);

    std::function<void(TObject *Sender, const Exception &E)> OnException;

    // The back end's part.
    struct Impl;
    Impl &Native() const { return *FImpl; }

private:
    // Makes the application object the program's Application while it lives, once it has
    // taken hold of the standard handles; the first member, so that this comes first.
    class TRegistration
    {
    public:
        explicit TRegistration(TApplication *application);
        ~TRegistration();
        TRegistration(const TRegistration &) = delete;
        TRegistration &operator=(const TRegistration &) = delete;

    private:
        TApplication *FApplication;
    };

    // Reports that a form's constructor threw E; when it returns, the program goes on without
    // the form. On Linux and Windows it ends the process with exit code 1 once it has said
    // why; in a page the error box says why.
    void FormNotCreated(const std::exception &E);

    TRegistration FRegistration{this};
    std::unique_ptr<Impl> FImpl;
    // After FImpl, so that the forms go before the toolkit's state.
    TFormList FForms;
};

// The program's application object while there is one, else nullptr.
extern TApplication *Application;

// Runs action; whatever it throws goes to Application->HandleException (to standard error
// while there is no Application) and no further.
void GuardedCall(TObject *Sender, const std::function<void()> &action) noexcept;
