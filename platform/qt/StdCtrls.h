#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <string_view>

// A push button whose OnClick runs inside the application's guard. With the focus, Space,
// Return and Enter press it; it is never a default button.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

    void SetName(std::string_view name);
    void SetBounds(const TBounds &bounds);
    void SetCaption(std::string_view caption);
    // Runs OnClick, when set, inside the guard; a click does.
    void Click();

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A single-line edit box with no length limit; its text is UTF-8.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    void SetName(std::string_view name);
    void SetBounds(const TBounds &bounds);
    // The name that screen readers give the box, which shows no label.
    void SetAccessibleName(std::string_view name);

    std::string Text() const;
    void SetText(std::string_view text);
};
