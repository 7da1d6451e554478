#include "Forms.h"
#include "ListeTest.h"
#include "Native.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TextOut.h"
#include "Unit1.h"

#include <QTemporaryFile>
#include <QTest>
#include <limits>

// Drives the real buttons of a fresh form over the program's one list; the errors that reach
// the application are recorded as the error box would show them.
class tst_Actions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void afficher_data();
    void afficher();

    void ajouterThenOneButtonThenVoir_data();
    void ajouterThenOneButtonThenVoir();
    void actionOnAList_data();
    void actionOnAList();
    void refusal_data();
    void refusal();

    void ajouterFiveTimes();
    void supprimerUntilRefused();
    void modifierTwice();
    void typedText_data();
    void typedText();

    void voirOnEmptyListWritesNotice();
    void voirWithoutStandardOutput();

private:
    void click(const char *button);
    QString edit() const { return Widget(*form->Edit1)->text(); }

    char FName[7] = "listes";
    char *FArgv[2] = {FName, nullptr};
    TApplication FApplication{1, FArgv};
    std::unique_ptr<TForm1> form;
    QStringList shown;
    QTemporaryFile standardOutput;
};

void tst_Actions::initTestCase()
{
    Application->Initialize();
    Application->OnException = [this](TObject *, const Exception &E) {
        shown << QString::fromStdString(ErrorBoxText(E.Message()));
    };
    QVERIFY(standardOutput.open());
}

void tst_Actions::init()
{
    vider(Liste);
    shown.clear();
    Output.Assign(standardOutput.handle());
    standardOutput.resize(0);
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

void tst_Actions::ajouterThenOneButtonThenVoir_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<Valeurs>("apres");
    QTest::addColumn<QString>("texte");
    QTest::newRow("Supprimer") << "BtnSupprimer" << Valeurs{1, 2, 3, 4, 5, 6, 8, 9, 10, 11}
                               << "1 2 3 4 5 6 8 9 10 11 ";
    QTest::newRow("Modifier") << "BtnModifier" << Valeurs{1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11}
                              << "1 2 3 4 25 6 7 8 9 10 11 ";
    QTest::newRow("Recherche") << "BtnAcces" << UnAOnze << UnAOnzeTexte;
    QTest::newRow("Insérer") << "BtnInserer" << Valeurs{1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11}
                             << "1 2 3 4 5 746 6 7 8 9 10 11 ";
    QTest::newRow("Ajouter again")
        << "BtnAjout" << UnAOnze + UnAOnze << UnAOnzeTexte + UnAOnzeTexte;
}

void tst_Actions::ajouterThenOneButtonThenVoir()
{
    QFETCH(QString, second);
    QFETCH(Valeurs, apres);
    QFETCH(QString, texte);
    click("BtnAjout");
    QCOMPARE(edit(), UnAOnzeTexte);
    click(qPrintable(second));
    click("BtnVoir");
    QCOMPARE(edit(), texte);
    QCOMPARE(valeurs(Liste), apres);
    QCOMPARE(shown, QStringList());
}

void tst_Actions::actionOnAList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Valeurs>("avant");
    QTest::addColumn<Valeurs>("apres");
    QTest::addColumn<QString>("texte");
    QTest::newRow("Insérer on 5 elements appends")
        << "BtnInserer" << Valeurs{1, 2, 3, 4, 5} << Valeurs{1, 2, 3, 4, 5, 746} << QString();
    QTest::newRow("Supprimer on 7 elements takes the last")
        << "BtnSupprimer" << Valeurs{1, 2, 3, 4, 5, 6, 7} << Valeurs{1, 2, 3, 4, 5, 6} << QString();
    QTest::newRow("Recherche on 5 elements changes nothing")
        << "BtnAcces" << Valeurs{1, 2, 3, 4, 5} << Valeurs{1, 2, 3, 4, 5} << QString();
    QTest::newRow("Modifier takes the last 5")
        << "BtnModifier" << Valeurs{5, 1, 5, 2} << Valeurs{5, 1, 25, 2} << QString();
    QTest::newRow("Ajouter shows the values added, not the whole list")
        << "BtnAjout" << Valeurs{-1, -2} << UnAOnze + Valeurs{-1, -2} << UnAOnzeTexte;
}

void tst_Actions::actionOnAList()
{
    QFETCH(QString, button);
    QFETCH(Valeurs, avant);
    QFETCH(Valeurs, apres);
    QFETCH(QString, texte);
    remplir(Liste, avant);
    click(qPrintable(button));
    QCOMPARE(valeurs(Liste), apres);
    QCOMPARE(shown, QStringList());
    QCOMPARE(edit(), texte);
}

void tst_Actions::refusal_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Valeurs>("liste");
    QTest::addColumn<QString>("message");
    const QString vide = "La liste est vide.";
    const QString horsLimite = "Indice hors limite.";
    QTest::newRow("Supprimer, empty") << "BtnSupprimer" << Valeurs{} << vide;
    QTest::newRow("Supprimer, 1 element") << "BtnSupprimer" << Valeurs{1} << horsLimite;
    QTest::newRow("Supprimer, 6 elements")
        << "BtnSupprimer" << Valeurs{1, 2, 3, 4, 5, 6} << horsLimite;
    QTest::newRow("Recherche, empty") << "BtnAcces" << Valeurs{} << vide;
    QTest::newRow("Recherche, 1 element") << "BtnAcces" << Valeurs{1} << horsLimite;
    QTest::newRow("Recherche, 4 elements") << "BtnAcces" << Valeurs{1, 2, 3, 4} << horsLimite;
    QTest::newRow("Insérer, empty") << "BtnInserer" << Valeurs{} << horsLimite;
    QTest::newRow("Insérer, 4 elements") << "BtnInserer" << Valeurs{1, 2, 3, 4} << horsLimite;
    QTest::newRow("Modifier, empty") << "BtnModifier" << Valeurs{} << vide;
    QTest::newRow("Modifier, no 5") << "BtnModifier" << Valeurs{1, 2, 3, 4, 25} << horsLimite;
}

void tst_Actions::refusal()
{
    QFETCH(QString, button);
    QFETCH(Valeurs, liste);
    QFETCH(QString, message);
    remplir(Liste, liste);
    Widget(*form->Edit1)->setText("avant");
    click(qPrintable(button));
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(valeurs(Liste), liste);
    QCOMPARE(edit(), QStringLiteral("avant"));
}

void tst_Actions::ajouterFiveTimes()
{
    for (int i = 0; i < 5; ++i)
        click("BtnAjout");
    QCOMPARE(valeurs(Liste), UnAOnze + UnAOnze + UnAOnze + UnAOnze + UnAOnze);
    QCOMPARE(edit(), UnAOnzeTexte);
}

void tst_Actions::supprimerUntilRefused()
{
    click("BtnAjout");
    for (qint32 gone = 7; gone <= 11; ++gone) {
        const Valeurs avant = valeurs(Liste);
        click("BtnSupprimer");
        Valeurs attendu = avant;
        attendu.removeOne(gone);
        QCOMPARE(valeurs(Liste), attendu);
    }
    QCOMPARE(shown, QStringList());
    click("BtnSupprimer");
    QCOMPARE(shown, QStringList{"Indice hors limite."});
    QCOMPARE(valeurs(Liste), (Valeurs{1, 2, 3, 4, 5, 6}));
}

void tst_Actions::modifierTwice()
{
    click("BtnAjout");
    click("BtnModifier");
    const Valeurs apres{1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11};
    QCOMPARE(valeurs(Liste), apres);
    click("BtnModifier");
    QCOMPARE(shown, QStringList{"Indice hors limite."});
    QCOMPARE(valeurs(Liste), apres);
}

void tst_Actions::typedText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("texte");
    const QString tape = QStringLiteral("texte tape");
    QTest::newRow("Supprimer keeps it") << "BtnSupprimer" << tape;
    QTest::newRow("Modifier keeps it") << "BtnModifier" << tape;
    QTest::newRow("Recherche keeps it") << "BtnAcces" << tape;
    QTest::newRow("Insérer keeps it") << "BtnInserer" << tape;
    QTest::newRow("Ajouter overwrites it") << "BtnAjout" << UnAOnzeTexte;
    QTest::newRow("Voir overwrites it") << "BtnVoir" << UnAOnzeTexte;
}

void tst_Actions::typedText()
{
    QFETCH(QString, button);
    QFETCH(QString, texte);
    remplir(Liste, UnAOnze);
    QTest::keyClicks(Widget(*form->Edit1), "texte tape");
    click(qPrintable(button));
    QCOMPARE(shown, QStringList());
    QCOMPARE(edit(), texte);
}

void tst_Actions::voirOnEmptyListWritesNotice()
{
    Widget(*form->Edit1)->setText("avant");
    click("BtnVoir");
    QCOMPARE(shown, QStringList());
    QCOMPARE(edit(), QString());
    Output.Flush();
    standardOutput.seek(0);
    QCOMPARE(standardOutput.readAll(), QByteArray("La liste est vide !\r\n"));
}

void tst_Actions::voirWithoutStandardOutput()
{
    Output.Assign(TTextFile::NoHandle);
    Widget(*form->Edit1)->setText("avant");
    click("BtnVoir");
    click("BtnVoir");
    QCOMPARE(shown, (QStringList{"Erreur E/S 105.", "Erreur E/S 105."}));
    QCOMPARE(edit(), QStringLiteral("avant"));
}

QTEST_MAIN(tst_Actions)
#include "tst_actions.moc"
