#include "Native.h"
#include "StdCtrls.h"
#include "StoredLayout.h"
#include "Unit1.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The form as the layout holds it.
const StoredForm &Stored()
{
    static const StoredForm form = ReadStoredForm(QStringLiteral(LISTES_LAYOUT));
    return form;
}

// The names of the widgets that take Tab, met on the focus chain from the first control in the
// layout's tab order until one more than the layout's controls are met, going forwards by
// nextInFocusChain or backwards by previousInFocusChain. A chain that never comes back stops
// the walk after a few rounds of the form's widgets.
QStringList tabWalk(TForm1 &form, QWidget *(QWidget::*step)() const)
{
    QStringList order;
    const qsizetype wanted = Stored().controls.size() + 1;
    qsizetype steps = 4 * (Widget(form)->findChildren<QWidget *>().size() + 1);
    for (QWidget *w = Widget(form)->findChild<QWidget *>(Stored().controls.first().name);
         w != nullptr && order.size() < wanted && steps-- > 0; w = (w->*step)()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    }
    return order;
}

// The name of the widget that has the focus; empty when none has.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

// The layer's class of the control that widget stands for, as a layout names it.
QString layerClass(QWidget *widget)
{
    TControl *control = ControlOf(widget);
    if (dynamic_cast<TButton *>(control) != nullptr)
        return QStringLiteral("TButton");
    if (dynamic_cast<TEdit *>(control) != nullptr)
        return QStringLiteral("TEdit");
    return QString::fromLatin1(widget->metaObject()->className());
}

// How many buttons the layout holds.
qsizetype storedButtons()
{
    return std::count_if(Stored().controls.cbegin(), Stored().controls.cend(),
                         [](const StoredControl &c) { return c.kind == QLatin1String("TButton"); });
}

// The layer's buttons on form, in the order they were made.
QList<TButton *> buttons(TForm &form)
{
    QList<TButton *> found;
    for (QWidget *w : Widget(form)->findChildren<QWidget *>())
        if (auto *button = dynamic_cast<TButton *>(ControlOf(w)))
            found << button;
    return found;
}

} // namespace

class tst_Form : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void noOtherControls();
    void tabOrder_data();
    void tabOrder();
    void focusStartsOnFirstControl();
    void keysOnAFocusedButton_data();
    void keysOnAFocusedButton();
    void enterAndEscapeInTheEditPressNoButton_data();
    void enterAndEscapeInTheEditPressNoButton();
    void editHasNoLengthLimit();
    void eachButtonIsBoundToAHandler();
};

void tst_Form::window()
{
    TForm1 form;
    const QWidget *window = Widget(form);
    QCOMPARE(window->objectName(), Stored().name);
    QCOMPARE(window->windowTitle(), Stored().title);
    QCOMPARE(window->size(), Stored().place.size()); // no frame offscreen
    // The offscreen screen, 800 pixels wide, is too narrow for the layout's 615 at 458: the
    // window moves left to end at its right edge, and keeps its top.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    QCOMPARE(window->pos(), QPoint(185, 222));
    QCOMPARE(window->font().pixelSize(), 11);
    QCOMPARE(window->backgroundRole(), QPalette::Button);
    QVERIFY(window->autoFillBackground());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

void tst_Form::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessibleName");
    for (const StoredControl &control : Stored().controls)
        QTest::newRow(qPrintable(control.name)) << control.name << control.kind << control.place
                                                << control.caption << control.accessibleName;
}

void tst_Form::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, accessibleName);
    TForm1 form;
    auto *control = Widget(form)->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control != nullptr);
    QCOMPARE(layerClass(control), kind);
    QCOMPARE(control->geometry(), place);
    QVERIFY(control->isEnabled());
    QVERIFY(!control->isHidden());
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
    } else {
        auto *edit = qobject_cast<QLineEdit *>(control);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!edit->isReadOnly());
        QVERIFY(!accessibleName.isEmpty());
    }
    QCOMPARE(control->accessibleName(), accessibleName);
}

void tst_Form::noOtherControls()
{
    TForm1 form;
    QStringList created;
    for (QWidget *child : Widget(form)->findChildren<QWidget *>())
        created << child->objectName();
    QStringList stored;
    for (const StoredControl &control : Stored().controls)
        stored << control.name;
    QCOMPARE(created, stored); // in the order they are created: the layout's tab order
}

void tst_Form::tabOrder_data()
{
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<QStringList>("expected");
    QStringList order;
    for (const StoredControl &control : Stored().controls)
        order << control.name;
    QStringList reversed(order.crbegin(), order.crend());
    QTest::newRow("Tab, round to the first control") << true << order + order.mid(0, 1);
    QTest::newRow("Shift+Tab, round to the first control")
        << false << reversed.mid(reversed.size() - 1) + reversed;
}

void tst_Form::tabOrder()
{
    QFETCH(bool, forwards);
    QFETCH(QStringList, expected);
    TForm1 form;
    QCOMPARE(tabWalk(form, forwards ? &QWidget::nextInFocusChain : &QWidget::previousInFocusChain),
             expected);
}

void tst_Form::focusStartsOnFirstControl()
{
    TForm1 form;
    Widget(form)->show();
    QVERIFY(QTest::qWaitForWindowActive(Widget(form)));
    QCOMPARE(focusName(), Stored().controls.value(0).name);
    QTest::keyClick(Widget(form), Qt::Key_Tab);
    QCOMPARE(focusName(), Stored().controls.value(1).name);
}

void tst_Form::keysOnAFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 0;
}

void tst_Form::keysOnAFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);
    TForm form;
    auto *button = new TButton(&form);
    int clicked = 0;
    button->OnClick = [&](TObject *Sender) {
        QCOMPARE(Sender, static_cast<TObject *>(button));
        ++clicked;
    };
    Widget(form)->show();
    QVERIFY(QTest::qWaitForWindowActive(Widget(form)));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Widget(*button)));
    QTest::keyClick(Widget(*button), Qt::Key(key), modifiers);
    QCOMPARE(clicked, clicks);
    QVERIFY(Widget(form)->isVisible());
}

void tst_Form::enterAndEscapeInTheEditPressNoButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
}

// No button is a default one that Enter in the edit box would press.
void tst_Form::enterAndEscapeInTheEditPressNoButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TForm1 form;
    Widget(form)->show();
    QVERIFY(QTest::qWaitForWindowActive(Widget(form)));
    QLineEdit *edit = Widget(*form.Edit1);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (TButton *button : buttons(form)) {
        QVERIFY(!Widget(*button)->isDefault() && !Widget(*button)->autoDefault());
        spies.push_back(std::make_unique<QSignalSpy>(Widget(*button), &QPushButton::clicked));
    }
    QCOMPARE(qsizetype(spies.size()), storedButtons());
    QTest::keyClick(edit, Qt::Key(key), modifiers);
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    QVERIFY(Widget(form)->isVisible());
}

void tst_Form::editHasNoLengthLimit()
{
    TForm1 form;
    const std::string longText(100000, 'x');
    form.Edit1->SetText(longText);
    QCOMPARE(form.Edit1->Text().size(), longText.size());
}

void tst_Form::eachButtonIsBoundToAHandler()
{
    TForm1 form;
    const QList<TButton *> found = buttons(form);
    QCOMPARE(found.size(), storedButtons());
    for (TButton *button : found)
        QVERIFY2(bool(button->OnClick), qPrintable(Widget(*button)->objectName()));
}

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
