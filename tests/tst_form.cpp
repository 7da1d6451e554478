#include "StdCtrls.h"
#include "Unit1.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

namespace {

struct StoredControl
{
    QString kind;
    QString name;
    QRect place;
    QString caption;
    QString handler;
};

// The controls that the stored layout holds, in its tab order, read here on their own so that
// what the build made of the layout is checked against the layout itself.
QList<StoredControl> StoredControls()
{
    QFile file(QStringLiteral(LISTES_LAYOUT));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the layout");
    QXmlStreamReader xml(&file);
    QList<StoredControl> controls;
    QStringList tabOrder;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"ui")
            continue;
        if (xml.name() == u"tabstops") {
            while (xml.readNextStartElement())
                tabOrder << xml.readElementText();
            continue;
        }
        if (xml.name() != u"widget") {
            xml.skipCurrentElement();
            continue;
        }
        // The form: its controls are its child widgets.
        while (xml.readNextStartElement()) {
            if (xml.name() != u"widget") {
                xml.skipCurrentElement();
                continue;
            }
            StoredControl control{xml.attributes().value(QLatin1StringView("class")).toString(),
                                  xml.attributes().value(QLatin1StringView("name")).toString(),
                                  {},
                                  {},
                                  {}};
            while (xml.readNextStartElement()) {
                const QString property =
                    xml.attributes().value(QLatin1StringView("name")).toString();
                xml.readNextStartElement(); // <rect> or <string>
                if (property == u"geometry") {
                    QList<int> values;
                    while (xml.readNextStartElement())
                        values << xml.readElementText().toInt();
                    control.place =
                        QRect(values.value(0), values.value(1), values.value(2), values.value(3));
                } else {
                    (property == u"text" ? control.caption : control.handler) =
                        xml.readElementText();
                }
                xml.skipCurrentElement(); // </property>
            }
            controls << control;
        }
    }
    if (xml.hasError() || tabOrder.size() != controls.size())
        qFatal("the layout is not as this test expects");
    std::sort(controls.begin(), controls.end(), [&](const auto &a, const auto &b) {
        return tabOrder.indexOf(a.name) < tabOrder.indexOf(b.name);
    });
    return controls;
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
    void tabOrder();
    void focusStartsOnFirstButton();
    void editHasNoLengthLimit();
    void eachButtonIsBoundToAHandler();
};

void tst_Form::window()
{
    TForm1 form;
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form.pos(), QPoint(458, 222));
    QCOMPARE(form.size(), QSize(615, 289)); // no frame offscreen: outer and client agree
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.backgroundRole(), QPalette::Button);
    QVERIFY(form.autoFillBackground());
    const Qt::WindowFlags flags = form.windowFlags();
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
    for (const StoredControl &control : StoredControls())
        QTest::newRow(qPrintable(control.name))
            << control.name << control.kind << control.place << control.caption;
}

void tst_Form::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    TForm1 form;
    auto *control = form.findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control != nullptr);
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->geometry(), place);
    QVERIFY(control->isEnabled());
    QVERIFY(!control->isHidden());
    if (auto *button = qobject_cast<TButton *>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
    } else {
        auto *edit = qobject_cast<TEdit *>(control);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!edit->isReadOnly());
    }
}

void tst_Form::noOtherControls()
{
    TForm1 form;
    QStringList created;
    for (QWidget *child : form.findChildren<QWidget *>())
        created << child->objectName();
    QStringList stored;
    for (const StoredControl &control : StoredControls())
        stored << control.name;
    QCOMPARE(created, stored); // in the order they are created: the layout's tab order
    const QStringList expected{"BtnAjout",    "BtnSupprimer", "BtnVoir",   "Edit1",
                               "BtnModifier", "BtnAcces",     "BtnInserer"};
    QCOMPARE(created, expected);
    const QList<QWidget *> fields{form.BtnAjout,    form.BtnSupprimer, form.BtnVoir,   form.Edit1,
                                  form.BtnModifier, form.BtnAcces,     form.BtnInserer};
    QCOMPARE(form.findChildren<QWidget *>(), fields);
}

void tst_Form::tabOrder()
{
    TForm1 form;
    QStringList order;
    QWidget *w = form.BtnAjout;
    for (int i = 0; i < 8; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    const QStringList expected{"BtnAjout",    "BtnSupprimer", "BtnVoir",    "Edit1",
                               "BtnModifier", "BtnAcces",     "BtnInserer", "BtnAjout"};
    QCOMPARE(order, expected);
}

void tst_Form::focusStartsOnFirstButton()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.BtnAjout);
    QTest::keyClick(&form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.BtnSupprimer);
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
    for (TButton *button : form.findChildren<TButton *>())
        QVERIFY2(bool(button->OnClick), qPrintable(button->objectName()));
}

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
