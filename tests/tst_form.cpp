#include "Native.h"
#include "StdCtrls.h"
#include "Unit1.h"

#include <QTest>
#include <string>

// What of the form the end-to-end window cases do not read back on Linux: its font, its
// background and its frame's buttons, and the edit box past Qt's default length limit. The
// places, captions, names and tab order of src/Unit1.ui are theirs to check.
class tst_Form : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void editHasNoLengthLimit();
};

void tst_Form::window()
{
    TForm1 form;
    const QWidget *window = Widget(form);
    QCOMPARE(window->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(window->font().pixelSize(), 11); // 8 points at 96 dots per inch
    QCOMPARE(window->backgroundRole(), QPalette::Button);
    QVERIFY(window->autoFillBackground());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

void tst_Form::editHasNoLengthLimit()
{
    TForm1 form;
    const std::string longText(100000, 'x');
    form.Edit1->SetText(longText);
    QCOMPARE(form.Edit1->Text().size(), longText.size());
}

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
