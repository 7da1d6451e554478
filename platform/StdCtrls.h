#pragma once

#include "Classes.h"

#include <QLineEdit>
#include <QPushButton>
#include <string>

// A push button whose OnClick runs inside the application's guard.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

    TNotifyEvent OnClick;
};

// A single-line edit box with no length limit; its text is UTF-8.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    std::string Text() const;
    void SetText(const std::string &text);
};
