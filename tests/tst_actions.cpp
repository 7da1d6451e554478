#include "Forms.h"
#include "ListeTest.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TextOut.h"
#include "Unit1.h"

#include <QTemporaryFile>
#include <QTest>
#include <limits>

namespace {

Valeurs unAOnze()
{
    Valeurs v;
    for (qint32 i = 1; i <= 11; ++i)
        v.append(i);
    return v;
}

QString affiche(const Valeurs &v)
{
    QString text;
    for (qint32 x : v)
        text += QString::number(x) + ' ';
    return text;
}

} // namespace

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
    QString edit() const { return form->Edit1->text(); }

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
    auto *b = form->findChild<TButton *>(button);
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
    QTest::newRow("Supprimer") << "BtnSupprimer" << Valeurs{1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    QTest::newRow("Modifier") << "BtnModifier" << Valeurs{1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11};
    QTest::newRow("Recherche") << "BtnAcces" << unAOnze();
    QTest::newRow("Insérer") << "BtnInserer" << Valeurs{1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11};
    QTest::newRow("Ajouter again") << "BtnAjout" << unAOnze() + unAOnze();
}

void tst_Actions::ajouterThenOneButtonThenVoir()
{
    QFETCH(QString, second);
    QFETCH(Valeurs, apres);
    click("BtnAjout");
    QCOMPARE(edit(), affiche(unAOnze()));
    click(qPrintable(second));
    click("BtnVoir");
    QCOMPARE(edit(), affiche(apres));
    QCOMPARE(valeurs(Liste), apres);
    QCOMPARE(shown, QStringList());
}

void tst_Actions::actionOnAList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Valeurs>("avant");
    QTest::addColumn<Valeurs>("apres");
    QTest::newRow("Insérer on 5 elements appends")
        << "BtnInserer" << Valeurs{1, 2, 3, 4, 5} << Valeurs{1, 2, 3, 4, 5, 746};
    QTest::newRow("Supprimer on 7 elements takes the last")
        << "BtnSupprimer" << Valeurs{1, 2, 3, 4, 5, 6, 7} << Valeurs{1, 2, 3, 4, 5, 6};
    QTest::newRow("Recherche on 5 elements changes nothing")
        << "BtnAcces" << Valeurs{1, 2, 3, 4, 5} << Valeurs{1, 2, 3, 4, 5};
    QTest::newRow("Modifier takes the last 5")
        << "BtnModifier" << Valeurs{5, 1, 5, 2} << Valeurs{5, 1, 25, 2};
    QTest::newRow("Ajouter puts eleven values in front")
        << "BtnAjout" << Valeurs{-1, -2} << unAOnze() + Valeurs{-1, -2};
}

void tst_Actions::actionOnAList()
{
    QFETCH(QString, button);
    QFETCH(Valeurs, avant);
    QFETCH(Valeurs, apres);
    remplir(Liste, avant);
    click(qPrintable(button));
    QCOMPARE(valeurs(Liste), apres);
    QCOMPARE(shown, QStringList());
    if (button == "BtnAjout")
        QCOMPARE(edit(), affiche(unAOnze())); // the values added, not the whole list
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
    form->Edit1->setText("avant");
    click(qPrintable(button));
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(valeurs(Liste), liste);
    QCOMPARE(edit(), QStringLiteral("avant"));
}

void tst_Actions::ajouterFiveTimes()
{
    for (int i = 0; i < 5; ++i)
        click("BtnAjout");
    QCOMPARE(valeurs(Liste).size(), 55);
    QCOMPARE(edit(), affiche(unAOnze()));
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
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("Supprimer keeps it") << "BtnSupprimer" << false;
    QTest::newRow("Modifier keeps it") << "BtnModifier" << false;
    QTest::newRow("Recherche keeps it") << "BtnAcces" << false;
    QTest::newRow("Insérer keeps it") << "BtnInserer" << false;
    QTest::newRow("Ajouter overwrites it") << "BtnAjout" << true;
    QTest::newRow("Voir overwrites it") << "BtnVoir" << true;
}

void tst_Actions::typedText()
{
    QFETCH(QString, button);
    QFETCH(bool, overwritten);
    remplir(Liste, unAOnze());
    QTest::keyClicks(form->Edit1, "texte tape");
    click(qPrintable(button));
    QCOMPARE(shown, QStringList());
    if (overwritten)
        QVERIFY(edit() != QStringLiteral("texte tape") && edit().endsWith("10 11 "));
    else
        QCOMPARE(edit(), QStringLiteral("texte tape"));
}

void tst_Actions::voirOnEmptyListWritesNotice()
{
    form->Edit1->setText("avant");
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
    form->Edit1->setText("avant");
    click("BtnVoir");
    click("BtnVoir");
    QCOMPARE(shown, (QStringList{"Erreur E/S 105.", "Erreur E/S 105."}));
    QCOMPARE(edit(), QStringLiteral("avant"));
}

QTEST_MAIN(tst_Actions)
#include "tst_actions.moc"
