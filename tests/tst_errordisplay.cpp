/*
 * Checks what happens to an exception that escapes a button's handler. One test leaves OnException
 * unset, so the click opens a modal error box, and a timer-driven watcher copies what the box
 * shows and closes it. The other sets OnException and compares the message and sender reported for
 * each kind of thrown value. Both build the application object first, then a form whose button
 * throws on each click.
 */
#include "Forms.h"
#include "Native.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

struct BoxSeen
{
    int count = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QList<QAbstractButton *> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
};

// Waits for each error box, notes what it shows, and dismisses it with its OK button.
class ErrorBoxWatcher : public QObject
{
public:
    explicit ErrorBoxWatcher(BoxSeen &seen) : FSeen(seen) { startTimer(5); }

protected:
    // The click under test is blocked inside the box's own event loop, so only an event delivered
    // there, such as this tick, can close it. A tick that finds no visible message box leaves the
    // work to a later one.
    void timerEvent(QTimerEvent *) override
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        // Copied before the click below, which ends the box's loop; the button pointers are kept
        // only to be counted.
        FSeen = {FSeen.count + 1, box->icon(),           box->windowTitle(), box->text(),
                 box->buttons(),  box->windowModality(), box->parentWidget()};
        box->button(QMessageBox::Ok)->click();
    }

private:
    // The BoxSeen must outlive the watcher, so the test declares it first.
    BoxSeen &FSeen;
};

// A window with one button whose handler counts its runs and throws what it is given.
class ThrowingForm : public TForm
{
public:
    explicit ThrowingForm(std::function<void()> raise) : button(new TButton(this))
    {
        // raise is captured by copy because the handler runs after the constructor's parameter is
        // gone. The count goes up first, since raise() does not return normally.
        button->OnClick = [this, raise](TObject *) {
            ++runs;
            raise();
        };
    }
    TButton *button;
    int runs = 0;
};

} // namespace

class tst_ErrorDisplay : public QObject
{
    Q_OBJECT

private slots:
    void escapedErrorShowsModalBoxAndLoopGoesOn();
    void everyKindOfExceptionIsReported_data();
    void everyKindOfExceptionIsReported();
};

void tst_ErrorDisplay::escapedErrorShowsModalBoxAndLoopGoesOn()
{
    char name[] = "tst_errordisplay";
    char *argv[] = {name, nullptr};
    TApplication application(1, argv);
    Application->Initialize();

    ThrowingForm form([] { throw Exception("Indice hors limite"); });
    Widget(form)->show();
    QVERIFY(QTest::qWaitForWindowExposed(Widget(form)));

    BoxSeen seen;
    ErrorBoxWatcher watcher(seen);
    Widget(*form.button)->click(); // returns once the box is dismissed
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QStringLiteral("tst_errordisplay"));
    // The box adds a period after a final letter; OnException gets the message without one.
    QCOMPARE(seen.text, QStringLiteral("Indice hors limite."));
    QCOMPARE(seen.buttons.size(), 1);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(seen.parent, Widget(form));

    // The watcher's timer is still running, so this second box is dismissed too and both counts go
    // from 1 to 2.
    Widget(*form.button)->click();
    QCOMPARE(form.runs, 2);
    QCOMPARE(seen.count, 2);
    QVERIFY(Widget(form)->isVisible());
}

void tst_ErrorDisplay::everyKindOfExceptionIsReported_data()
{
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("message");
    // Each throw is wrapped in a function so that it happens in the handler, not while the table
    // is built.
    QTest::newRow("Exception") << std::function<void()>([] {
        throw Exception("La liste est vide");
    }) << "La liste est vide";
    QTest::newRow("EInOutError") << std::function<void()>([] { throw EInOutError(105); })
                                 << "Erreur E/S 105";
    QTest::newRow("standard exception")
        << std::function<void()>([] { throw std::runtime_error("panne"); }) << "panne";
    QTest::newRow("out of memory")
        << std::function<void()>([] { throw std::bad_alloc(); }) << "Mémoire insuffisante";
    // An int carries no message to read, so a fixed text is expected.
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; }) << "Erreur inconnue";
}

void tst_ErrorDisplay::everyKindOfExceptionIsReported()
{
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, message);
    char name[] = "tst_errordisplay";
    char *argv[] = {name, nullptr};
    TApplication application(1, argv);
    QStringList reported;
    TObject *sender = nullptr;
    // With this set no box opens, so no watcher is needed.
    Application->OnException = [&](TObject *Sender, const Exception &E) {
        sender = Sender;
        reported << QString::fromStdString(E.Message());
    };

    ThrowingForm form(raise);
    Widget(*form.button)->click();
    // Comparing whole lists also fails on a missing or repeated report.
    QCOMPARE(reported, QStringList{message});
    QCOMPARE(sender, static_cast<TObject *>(form.button));
}

QTEST_MAIN(tst_ErrorDisplay)
#include "tst_errordisplay.moc"
