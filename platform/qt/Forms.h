#pragma once

#include "AppUtils.h"
#include "Application.h"
#include "Classes.h"

#include <QSize>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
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
class TApplication : public TApplicationCore
{
public:
    // Takes hold of the standard handles (ClaimStandardHandles) before anything else, and keeps
    // only the program's name: the rest of the command line is never read.
    TApplication(int argc, char **argv);
    ~TApplication() override;

    // Starts Qt; without a display, says so on standard error and ends the process with exit
    // code 1.
    void Initialize();

    // Shows the main form and runs the message loop until the main form is closed.
    void Run();

    std::string Title() const override;
    void ShowException(const Exception &E) override;

protected:
    // Says so on standard error and ends the process with exit code 1.
    void FormNotCreated(const std::exception &E) override;

private:
    // The main form as the form it is; nullptr while there is none.
    TForm *MainForm() const;

    std::string FExeName;
    int FArgc = 1;
    std::vector<char *> FArgv;
    std::unique_ptr<QApplication> FQtApplication;
};

extern TApplication *Application;
