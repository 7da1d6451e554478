/*
 * Ties each control to a Qt widget in both directions: the control owns the widget through its
 * Impl, and the widget holds a reference back, which ControlOf follows. Setters convert UTF-8 to
 * QString and act on the widget. A click travels from Qt's clicked signal to TButton::Click.
 */
#include "StdCtrls.h"

#include "Forms.h"
#include "Native.h"

#include <QKeyEvent>
#include <limits>

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TButtonWidget::TButtonWidget(TButton &button, QWidget *parent) : QPushButton(parent), Button(button)
{
    connect(this, &QPushButton::clicked, this, [this] { Button.Click(); });
}

void TButtonWidget::keyPressEvent(QKeyEvent *event)
{
    // Return is on the main keyboard and Enter on the keypad. Both go through click(), so they
    // emit the same signal as the mouse.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TEditWidget::TEditWidget(TEdit &edit, QWidget *parent) : QLineEdit(parent), Edit(edit)
{
    // QLineEdit otherwise stops at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
}

TControl::TControl(TForm *owner, std::unique_ptr<Impl> impl) : FImpl(std::move(impl))
{
    // The form's list deletes the control, so a control must be made with new and not be deleted
    // elsewhere.
    owner->Native().Controls.emplace_back(this);
}

// Deletes the widget too, which takes itself off its parent, so the form's widget does not delete
// it again.
TControl::~TControl() = default;

void TControl::SetName(std::string_view name)
{
    FImpl->Widget->setObjectName(FromUtf8(name));
}

void TControl::SetBounds(const TBounds &bounds)
{
    FImpl->Widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

// The base is not yet built when *this is passed, which works because TButtonWidget's constructor
// just binds the reference.
TButton::TButton(TForm *owner)
    : TControl(owner,
               std::make_unique<Impl>(Impl{std::make_unique<TButtonWidget>(*this, Widget(*owner))}))
{
}

void TButton::SetCaption(std::string_view caption)
{
    Widget(*this)->setText(FromUtf8(caption));
}

TEdit::TEdit(TForm *owner)
    : TControl(owner,
               std::make_unique<Impl>(Impl{std::make_unique<TEditWidget>(*this, Widget(*owner))}))
{
}

void TEdit::SetAccessibleName(std::string_view name)
{
    Widget(*this)->setAccessibleName(FromUtf8(name));
}

std::string TEdit::Text() const
{
    return Widget(*this)->text().toStdString();
}

void TEdit::SetText(std::string_view text)
{
    Widget(*this)->setText(FromUtf8(text));
}

QPushButton *Widget(const TButton &button)
{
    // The cast holds because TButton's constructor puts a TButtonWidget there.
    return static_cast<QPushButton *>(button.Native().Widget.get());
}

QLineEdit *Widget(const TEdit &edit)
{
    return static_cast<QLineEdit *>(edit.Native().Widget.get());
}

TControl *ControlOf(QWidget *widget)
{
    if (auto *button = dynamic_cast<TButtonWidget *>(widget))
        return &button->Button;
    if (auto *edit = dynamic_cast<TEditWidget *>(widget))
        return &edit->Edit;
    return nullptr;
}
