#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Exception;
class QApplication;
class TButton;

// A top-level window; its layout's setupUi gives it its name, caption, rectangle and controls.
class TForm : public QWidget
{
    Q_OBJECT

public:
    TForm();

    void SetName(std::string_view name);
    void SetCaption(std::string_view caption);
    // The outer rectangle, frame included.
    void SetBounds(const TBounds &bounds);
    // Notes that button's OnClick is the form's method called handler; Loaded binds it.
    void BindClick(TButton *button, std::string_view handler);

protected:
    // Binds each OnClick that the layout names to the method that findMethod finds, and puts
    // the focus on the first control. Throws Exception on a name that findMethod does not know.
    void Loaded(const TMethodFinder &findMethod);

    bool event(QEvent *event) override;

private:
    QSize FOuterSize;
    bool FOuterSizeApplied = false;
    THandlerNames FHandlerNames;
};

// The program's application object: it starts Qt, owns the forms and runs the loop.
class TApplication
{
public:
    // Takes hold of the standard handles (ClaimStandardHandles) before anything else, and keeps
    // only the program's name: the rest of the command line is never read.
    TApplication(int argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Starts Qt; without a display, says so on standard error and ends the process with exit
    // code 1.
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

    // Reports an error that escaped a handler: to OnException when set, else ShowException.
    void HandleException(TObject *Sender, const Exception &E);
    // The default error display: a modal box with the stop icon, one OK button, the title as
    // caption and ErrorBoxText(message) as text.
    void ShowException(const Exception &E);

    std::function<void(TObject *Sender, const Exception &E)> OnException;

private:
    TForm *CreateFormGuarded(const std::function<TForm *()> &create);

    std::string FExeName;
    int FArgc = 1;
    std::vector<char *> FArgv;
    std::unique_ptr<QApplication> FQtApplication;
    std::vector<std::unique_ptr<TForm>> FForms;
    TForm *FMainForm = nullptr;
};

extern TApplication *Application;
