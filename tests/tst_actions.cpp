#include "Forms.h"
#include "ListeTest.h"
#include "Native.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Texts.h"
#include "Unit1.h"

#include <QTest>
#include <limits>

// Drives the real buttons of a fresh form over lists that the buttons themselves cannot build
// from a fresh start (the window's end-to-end cases press them from there), and Afficher over
// values that no button makes. The errors that reach the application are recorded with their
// message as the list module raises it; the error box's text is the layer's suites' to check.
class tst_Actions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void afficher_data();
    void afficher();

    void actionOnAList_data();
    void actionOnAList();
    void refusal_data();
    void refusal();

private:
    void click(const char *button);
    QString edit() const { return Widget(*form->Edit1)->text(); }

    char FName[7] = "listes";
    char *FArgv[2] = {FName, nullptr};
    TApplication FApplication{1, FArgv};
    std::unique_ptr<TForm1> form;
    QStringList raised;
};

void tst_Actions::initTestCase()
{
    Application->Initialize();
    Application->OnException = [this](TObject *, const Exception &E) {
        raised << QString::fromStdString(E.Message());
    };
}

void tst_Actions::init()
{
    vider(Liste);
    raised.clear();
    form = std::make_unique<TForm1>();
}

void tst_Actions::cleanup()
{
    form.reset();
    vider(Liste);
}

void tst_Actions::click(const char *button)
{
    auto *b = Widget(*form)->findChild<QPushButton *>(button);
    QVERIFY2(b != nullptr, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

void tst_Actions::afficher_data()
{
    QTest::addColumn<Valeurs>("liste");
    QTest::addColumn<QString>("texte");
    QTest::newRow("[1, 25, 3]: each value and one blank") << Valeurs{1, 25, 3} << "1 25 3 ";
    QTest::newRow("[0]") << Valeurs{0} << "0 ";
    QTest::newRow("[-7, 746]") << Valeurs{-7, 746} << "-7 746 ";
    QTest::newRow("[min, max]") << Valeurs{std::numeric_limits<qint32>::min(),
                                           std::numeric_limits<qint32>::max()}
                                << "-2147483648 2147483647 ";
}

void tst_Actions::afficher()
{
    QFETCH(Valeurs, liste);
    QFETCH(QString, texte);
    TListe L = nullptr;
    remplir(L, liste);
    std::string S = "old";
    Afficher(L, S);
    QCOMPARE(QString::fromStdString(S), texte);
    QCOMPARE(valeurs(L), liste);
    vider(L);
}

void tst_Actions::actionOnAList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Valeurs>("avant");
    QTest::addColumn<Valeurs>("apres");
    QTest::newRow("Insérer on 5 elements appends")
        << "BtnInserer" << Valeurs{1, 2, 3, 4, 5} << Valeurs{1, 2, 3, 4, 5, 746};
    QTest::newRow("Recherche on 5 elements changes nothing")
        << "BtnAcces" << Valeurs{1, 2, 3, 4, 5} << Valeurs{1, 2, 3, 4, 5};
    QTest::newRow("Modifier takes the last of two 5s")
        << "BtnModifier" << Valeurs{5, 1, 5, 2} << Valeurs{5, 1, 25, 2};
}

void tst_Actions::actionOnAList()
{
    QFETCH(QString, button);
    QFETCH(Valeurs, avant);
    QFETCH(Valeurs, apres);
    remplir(Liste, avant);
    Widget(*form->Edit1)->setText("avant");
    click(qPrintable(button));
    QCOMPARE(valeurs(Liste), apres);
    QCOMPARE(raised, QStringList());
    QCOMPARE(edit(), QStringLiteral("avant"));
}

// Refusals on lists of one to five values, which the buttons never build: the window refuses
// Recherche and Insérer only on the empty list.
void tst_Actions::refusal_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Valeurs>("liste");
    QTest::addColumn<QString>("message");
    QTest::newRow("Recherche, 4 elements")
        << "BtnAcces" << Valeurs{1, 2, 3, 4} << QString(IndiceHorsLimite);
    QTest::newRow("Insérer, 4 elements")
        << "BtnInserer" << Valeurs{1, 2, 3, 4} << QString(IndiceHorsLimite);
}

void tst_Actions::refusal()
{
    QFETCH(QString, button);
    QFETCH(Valeurs, liste);
    QFETCH(QString, message);
    remplir(Liste, liste);
    Widget(*form->Edit1)->setText("avant");
    click(qPrintable(button));
    QCOMPARE(raised, QStringList{message});
    QCOMPARE(valeurs(Liste), liste);
    QCOMPARE(edit(), QStringLiteral("avant"));
}

QTEST_MAIN(tst_Actions)
#include "tst_actions.moc"
