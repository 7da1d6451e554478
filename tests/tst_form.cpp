#include "StdCtrls.h"
#include "SysUtils.h"
#include "Unit1.h"

#include <QApplication>
#include <QTemporaryFile>
#include <QTest>
#include <memory>

namespace {

// A form built in code and loaded from a layout file; its one button, when handler is given,
// names that handler, which the form does not have.
class PlainForm : public TForm
{
public:
    static constexpr QPoint Unmoved{5, 6};

    explicit PlainForm(const QString &handler = {})
    {
        if (!handler.isEmpty()) {
            auto *button = new TButton(this);
            button->setProperty("OnClick", handler);
        }
        move(Unmoved);
    }
    void load(const QString &layout)
    {
        Loaded(layout, [](std::string_view) { return TNotifyEvent(); });
    }
};

// A layout file holding text, removed with the returned object.
std::unique_ptr<QTemporaryFile> LayoutFile(const QByteArray &text)
{
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open() || file->write(text) != text.size() || !file->flush())
        qFatal("cannot write a layout file");
    return file;
}

const QByteArray NoPlace = R"(<ui version="4.0"><widget class="TForm" name="F"/></ui>)";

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
    void eachButtonIsBoundToItsHandler();
    void placeComesFromLayoutGeometry_data();
    void placeComesFromLayoutGeometry();
    void unreadableLayoutIsRefused_data();
    void unreadableLayoutIsRefused();
    void unknownHandlerIsRefused();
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
    QTest::newRow("BtnAjout") << "BtnAjout"
                              << "TButton" << QRect(48, 16, 75, 25) << "Ajouter";
    QTest::newRow("BtnSupprimer") << "BtnSupprimer"
                                  << "TButton" << QRect(168, 16, 75, 25) << "Supprimer";
    QTest::newRow("BtnVoir") << "BtnVoir"
                             << "TButton" << QRect(336, 80, 75, 25) << "Voir";
    QTest::newRow("Edit1") << "Edit1"
                           << "TEdit" << QRect(224, 120, 305, 21) << "";
    QTest::newRow("BtnModifier") << "BtnModifier"
                                 << "TButton" << QRect(48, 72, 75, 25) << "Modifier";
    QTest::newRow("BtnAcces") << "BtnAcces"
                              << "TButton" << QRect(48, 168, 75, 25) << "Recherche";
    QTest::newRow("BtnInserer") << "BtnInserer"
                                << "TButton" << QRect(48, 120, 75, 25) << "Insérer";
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
    const QStringList expected{"BtnAjout",    "BtnSupprimer", "BtnVoir",   "Edit1",
                               "BtnModifier", "BtnAcces",     "BtnInserer"};
    QCOMPARE(created, expected); // in the order they are created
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

void tst_Form::eachButtonIsBoundToItsHandler()
{
    TForm1 form;
    for (TButton *button : form.findChildren<TButton *>()) {
        QVERIFY2(bool(button->OnClick), qPrintable(button->objectName()));
        QCOMPARE(button->property("OnClick").toString(), button->objectName() + "Click");
    }
}

void tst_Form::placeComesFromLayoutGeometry_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("x and y of the form's geometry")
        << QByteArray(R"(<ui version="4.0"><widget class="TForm" name="F">
            <property name="windowTitle"><string>F</string></property>
            <property name="geometry"><rect><x>12</x><y>34</y><width>100</width>
            <height>50</height></rect></property></widget></ui>)")
        << QPoint(12, 34);
    QTest::newRow("no geometry leaves the form where it is") << NoPlace << PlainForm::Unmoved;
    QTest::newRow("a control's geometry is not the form's")
        << QByteArray(R"(<ui version="4.0"><widget class="TForm" name="F">
            <widget class="TButton" name="B"><property name="geometry"><rect><x>7</x><y>8</y>
            <width>75</width><height>25</height></rect></property></widget></widget></ui>)")
        << PlainForm::Unmoved;
}

void tst_Form::placeComesFromLayoutGeometry()
{
    QFETCH(QByteArray, layout);
    QFETCH(QPoint, place);
    const auto file = LayoutFile(layout);
    PlainForm form;
    form.load(file->fileName());
    QCOMPARE(form.pos(), place);
}

void tst_Form::unreadableLayoutIsRefused_data()
{
    QTest::addColumn<QByteArray>("layout"); // null: no such file
    QTest::newRow("no such file") << QByteArray();
    QTest::newRow("cut short") << QByteArray(R"(<ui version="4.0"><widget class="TForm")");
    QTest::newRow("not XML") << QByteArray("Form1 458 222 615 289");
}

void tst_Form::unreadableLayoutIsRefused()
{
    QFETCH(QByteArray, layout);
    const auto file = LayoutFile(layout);
    const QString name = layout.isNull() ? file->fileName() + ".absent" : file->fileName();
    PlainForm form;
    try {
        form.load(name);
        QFAIL("the unreadable layout was accepted");
    } catch (const Exception &e) {
        QVERIFY2(e.Message().find(name.toStdString()) != std::string::npos, e.what());
    }
    QCOMPARE(form.pos(), PlainForm::Unmoved);
}

void tst_Form::unknownHandlerIsRefused()
{
    const auto file = LayoutFile(NoPlace);
    PlainForm form(QStringLiteral("BtnInconnuClick"));
    try {
        form.load(file->fileName());
        QFAIL("the unknown handler was accepted");
    } catch (const Exception &e) {
        QVERIFY2(e.Message().find("BtnInconnuClick") != std::string::npos, e.what());
    }
}

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
