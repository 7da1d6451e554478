#pragma once

#include "Classes.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Exception;
class TApplication;
class TForm;

// What the application object is with every toolkit: it owns the forms, knows the main form
// and reports the errors that escape handlers. Each back end's TApplication derives from it.
class TApplicationCore
{
public:
    virtual ~TApplicationCore();
    TApplicationCore(const TApplicationCore &) = delete;
    TApplicationCore &operator=(const TApplicationCore &) = delete;

    // Creates a form and stores it in reference; the first one becomes the main form. A
    // constructor that throws a std::exception goes to FormNotCreated, and reference is nullptr.
    template <class T> void CreateForm(T *&reference)
    {
        reference = static_cast<T *>(CreateFormGuarded([]() -> TObject * { return new T; }));
    }

    // The first form created; nullptr before, and once the forms are destroyed.
    TObject *MainFormOrNull() const { return FMainForm; }
    // The main form as the back end's form; nullptr while there is none.
    TForm *MainForm() const;

    // The executable's name as ExeNameToTitle gives it.
    virtual std::string Title() const = 0;

    // Reports an error that escaped a handler: to OnException when set, else ShowException.
    void HandleException(TObject *Sender, const Exception &E);
    // The default error display: a modal box with the stop icon and one OK button, the title
    // as caption and ErrorBoxText(message) as text.
    virtual void ShowException(const Exception &E) = 0;

    std::function<void(TObject *Sender, const Exception &E)> OnException;

protected:
    // An application object that is not the program's: Application stays as it is.
    TApplicationCore();
    // Takes hold of the standard handles (ClaimStandardHandles) before anything else, then
    // makes application, the back end's object that is being made, the program's Application
    // until it is destroyed.
    explicit TApplicationCore(TApplication *application);

    // Reports that a form's constructor threw E. When it returns, the program goes on without
    // the form.
    virtual void FormNotCreated(const std::exception &E) = 0;

    // Destroys the forms now, for a back end whose forms must go before the rest of it.
    void DestroyForms();

private:
    TObject *CreateFormGuarded(const std::function<TObject *()> &create);

    std::vector<std::unique_ptr<TObject>> FForms;
    TObject *FMainForm = nullptr;
    TApplication *FApplication = nullptr;
};

// The program's application object while there is one, else nullptr.
extern TApplication *Application;

// Runs action; whatever it throws goes to Application->HandleException (to standard error
// while there is no Application) and no further.
void GuardedCall(TObject *Sender, const std::function<void()> &action) noexcept;
