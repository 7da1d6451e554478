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

// A top-level window; its layout's setupUi gives it its name, caption, rectangle and controls.
// Once shown, the focus is on its first control in tab order unless it is elsewhere already.
class TForm : public QWidget
{
    Q_OBJECT

public:
    TForm();

    void SetName(std::string_view name);
    void SetCaption(std::string_view caption);
    // The outer rectangle, frame included.
    void SetBounds(const TBounds &bounds);

protected:
    bool event(QEvent *event) override;

private:
    QSize FOuterSize;
    bool FOuterSizeApplied = false;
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
    std::string FExeName;
    int FArgc = 1;
    std::vector<char *> FArgv;
    std::unique_ptr<QApplication> FQtApplication;
};
