#include "StdCtrls.h"

#include <QKeyEvent>
#include <limits>

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::SetName(std::string_view name)
{
    setObjectName(FromUtf8(name));
}

void TButton::SetBounds(const TBounds &bounds)
{
    setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TButton::SetCaption(std::string_view caption)
{
    setText(FromUtf8(caption));
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::SetName(std::string_view name)
{
    setObjectName(FromUtf8(name));
}

void TEdit::SetBounds(const TBounds &bounds)
{
    setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TEdit::SetAccessibleName(std::string_view name)
{
    setAccessibleName(FromUtf8(name));
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(std::string_view text)
{
    setText(FromUtf8(text));
}
