#include "StdCtrls.h"

#include "Forms.h"

#include <limits>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            GuardedCall(this, [this] { OnClick(this); });
    });
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
}
