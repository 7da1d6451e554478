#pragma once

#include "Classes.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Exception;
class QApplication;

// A top-level window built from a stored layout.
class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

    // Finds a form's method by the name that the layout gives; empty when there is none.
    using TMethodFinder = std::function<TNotifyEvent(std::string_view name)>;

protected:
    // Applies what the layout file (a path or a resource) holds beyond what setupUi applies,
    // once it has run: the place on screen (the x and y of the form's geometry, which setupUi
    // drops), the outer size, and each button's OnClick, found by name. Throws Exception on a
    // layout that cannot be read or a handler name that findMethod does not know.
    void Loaded(const QString &layout, const TMethodFinder &findMethod);

    bool event(QEvent *event) override;

private:
    QSize FOuterSize;
    bool FOuterSizeApplied = false;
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

// Runs action; whatever it throws goes to Application->HandleException and no further.
void GuardedCall(TObject *Sender, const std::function<void()> &action) noexcept;

// The error box's text: message, with "." appended when it is not empty and its last
// character's code sorts after that of ".".
std::string ErrorBoxText(const std::string &message);

// The default title: the file name without its folder and from its first "." on, every
// letter after the first in lower case.
std::string ExeNameToTitle(const std::string &path);
