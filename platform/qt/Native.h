#pragma once

// The Qt back end's part of the layer's objects: the widgets that stand for forms and controls,
// and the application's hold on Qt. The Qt suites reach the widgets here too.

#include "Application.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QTranslator;

// A form's window. Once shown, the focus is on its first control in tab order unless it is
// elsewhere already; the layout's rectangle is its outer one, frame included.
class TFormWidget : public QWidget
{
public:
    TFormWidget();

    // Moves and sizes the window; the frame, once known, comes off the size.
    void SetOuterBounds(const TBounds &bounds);

protected:
    bool event(QEvent *event) override;

private:
    QSize FOuterSize;
    bool FOuterSizeApplied = false;
};

struct TForm::Impl
{
    TFormWidget Widget;
    // After Widget, so that they go before it.
    std::vector<std::unique_ptr<TControl>> Controls;
};

// A button's widget: with the focus, Return and Enter press it as Space does, and it is never
// a default button. Each click runs the layer's Click.
class TButtonWidget : public QPushButton
{
public:
    TButtonWidget(TButton &button, QWidget *parent);

    TButton &Button;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// An edit box's widget, with no length limit.
class TEditWidget : public QLineEdit
{
public:
    TEditWidget(TEdit &edit, QWidget *parent);

    TEdit &Edit;
};

struct TControl::Impl
{
    // A TButtonWidget or a TEditWidget, a child of its form's widget.
    std::unique_ptr<QWidget> Widget;
};

struct TApplication::Impl
{
    explicit Impl(std::string exeName);
    ~Impl();

    std::string ExeName;
    int Argc = 1;
    std::vector<char *> Argv;
    std::unique_ptr<QApplication> QtApplication;
    // After QtApplication, so that it goes first.
    std::unique_ptr<QTranslator> Translator;
};

// The widgets of a form and of its controls.
QWidget *Widget(const TForm &form);
QPushButton *Widget(const TButton &button);
QLineEdit *Widget(const TEdit &edit);
// The control that widget stands for; nullptr when it stands for none.
TControl *ControlOf(QWidget *widget);
