/*
 * Checks the six list operations against fixed tables of lists, arguments and expected results. A
 * _data slot supplies the rows, and its partner builds a fresh list for the row, applies one
 * operation and compares what is left. Results are compared as values, and where it matters also
 * as cell pointers and as counts of allocations and releases, so a list that reads right but was
 * rebuilt or leaked still fails. Refusals share one table, with the operation chosen by name and
 * its exception turned into text.
 */
#include "AllocationWatch.h"
#include "Chaines.h"
#include "ListeTest.h"
#include "SuiteMain.h"
#include "SysUtils.h"
#include "Texts.h"

#include <QTest>
#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace {

// A list built from values and released at the end of the test.
class Liste
{
public:
    // Each Liste owns its cells, hence the deleted copies below: two objects holding the same head
    // would both release it.
    explicit Liste(const Valeurs &v) { remplir(L, v); }
    ~Liste() { vider(L); }
    Liste(const Liste &) = delete;
    Liste &operator=(const Liste &) = delete;

    // The leading :: reaches the helper taking a TListe; without it the name would find this
    // member, which takes no argument.
    Valeurs valeurs() const { return ::valeurs(L); }
    QList<const TCellule *> cellules() const { return ::cellules(L); }

    // Open to the tests because operations take the head by reference and may replace it, as an
    // insertion at 0 does. The destructor then releases from whatever head is current.
    TListe L = nullptr;
};

// The message of the Exception that action raises, or an empty text when it raises none.
// Only the base class itself counts as a refusal.
template <class Action> QString refus(Action &&action)
{
    // Exceptions outside the Exception hierarchy are not caught here, so the std::logic_error of
    // appliquer for an unknown name escapes instead of passing for a refusal.
    try {
        action();
    } catch (const Exception &e) {
        // Catching by reference keeps the thrown type visible to typeid. A subclass gives a text
        // that differs from the expected message, so the comparison fails and shows the type's
        // name.
        if (typeid(e) != typeid(Exception))
            return QStringLiteral("a subclass of Exception: ") + typeid(e).name();
        return QString::fromStdString(e.Message());
    }
    return {};
}

// Applies the named operation with its one argument: an index, or the value for Modifier.
// Inserer puts in 746.
void appliquer(const QString &operation, TListe &L, qint32 argument)
{
    if (operation == "Acces")
        Acces(L, argument);
    else if (operation == "Inserer")
        Inserer(L, argument, 746);
    else if (operation == "Supprimer")
        Supprimer(L, argument);
    else if (operation == "Modifier")
        Modifier(L, argument);
    else
        throw std::logic_error("no operation " + operation.toStdString());
}

const QString Vide = QString::fromUtf8(ListeVide);
const QString HorsLimite = QString::fromUtf8(IndiceHorsLimite);
constexpr qint32 Min = std::numeric_limits<qint32>::min();
constexpr qint32 Max = std::numeric_limits<qint32>::max();

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data. QFETCH finds a
// column by its name and type, and a row must give its values in the order the columns were added.
class tst_Chaines : public QObject
{
    Q_OBJECT

private slots:
    void longueur_data();
    void longueur();

    void acces_data();
    void acces();

    void inserer_data();
    void inserer();

    void supprimer_data();
    void supprimer();

    void position_data();
    void position();

    void modifier_data();
    void modifier();

    void refusal_data();
    void refusal();
};

void tst_Chaines::longueur_data()
{
    QTest::addColumn<Valeurs>("liste");
    QTest::newRow("empty") << Valeurs{};
    QTest::newRow("one cell") << Valeurs{7};
    QTest::newRow("eleven cells") << UnAOnze;
}

void tst_Chaines::longueur()
{
    QFETCH(Valeurs, liste);
    Liste l(liste);
    QCOMPARE(Longueur(l.L), liste.size());
}

void tst_Chaines::acces_data()
{
    QTest::addColumn<Valeurs>("liste");
    QTest::addColumn<qint32>("indice");
    QTest::addColumn<qint32>("valeur");
    QTest::newRow("[7] at 0, one cell") << Valeurs{7} << 0 << 7;
    QTest::newRow("[1, 2, 3] at 0, head") << Valeurs{1, 2, 3} << 0 << 1;
    QTest::newRow("[1, 2, 3] at 1, middle") << Valeurs{1, 2, 3} << 1 << 2;
    QTest::newRow("[1, 2, 3] at 2, tail") << Valeurs{1, 2, 3} << 2 << 3;
    QTest::newRow("[min, max] at 1") << Valeurs{Min, Max} << 1 << Max;
}

void tst_Chaines::acces()
{
    QFETCH(Valeurs, liste);
    QFETCH(qint32, indice);
    QFETCH(qint32, valeur);
    Liste l(liste);
    // Started after the list is built, so building it is not counted, and destroyed before l,
    // since locals go in reverse order.
    Watching w;
    QCOMPARE(Acces(l.L, indice), valeur);
    QCOMPARE(l.valeurs(), liste);
    // Reading must neither allocate nor release; adding the two counts checks both at once.
    QCOMPARE(w.allocations() + w.releases(), 0);
}

void tst_Chaines::inserer_data()
{
    QTest::addColumn<Valeurs>("avant");
    QTest::addColumn<qint32>("indice");
    QTest::addColumn<qint32>("valeur");
    QTest::addColumn<Valeurs>("apres");
    QTest::newRow("[] at 0") << Valeurs{} << 0 << 9 << Valeurs{9};
    QTest::newRow("[1, 2, 3] at 0, head") << Valeurs{1, 2, 3} << 0 << 9 << Valeurs{9, 1, 2, 3};
    QTest::newRow("[1, 2, 3] at 1, middle") << Valeurs{1, 2, 3} << 1 << 9 << Valeurs{1, 9, 2, 3};
    QTest::newRow("[1, 2, 3] at 2, before tail")
        << Valeurs{1, 2, 3} << 2 << 9 << Valeurs{1, 2, 9, 3};
    QTest::newRow("[1, 2, 3] at 3, append") << Valeurs{1, 2, 3} << 3 << 9 << Valeurs{1, 2, 3, 9};
    QTest::newRow("[5] at 1, extremes") << Valeurs{5} << 1 << Min << Valeurs{5, Min};
    QTest::newRow("[1, 1] at 1, duplicate") << Valeurs{1, 1} << 1 << 1 << Valeurs{1, 1, 1};
}

void tst_Chaines::inserer()
{
    QFETCH(Valeurs, avant);
    QFETCH(qint32, indice);
    QFETCH(qint32, valeur);
    QFETCH(Valeurs, apres);
    Liste l(avant);
    // Pointers to the cells before the insertion, kept to tell relinked cells from copies holding
    // the same values.
    const auto anciennes = l.cellules();
    {
        Watching w;
        Inserer(l.L, indice, valeur);
        QCOMPARE(w.allocations(), 1);
        QCOMPARE(w.releases(), 0);
    }
    QCOMPARE(l.valeurs(), apres);
    auto gardees = l.cellules();
    // The new cell sits at indice, so dropping that entry must give the old pointers in their old
    // order. For [1, 2, 3] at 1 the cells read 1, 9, 2, 3, and removing entry 1 leaves the
    // original three. The comparison of values above returns on a mismatch, so indice is in range
    // here.
    gardees.removeAt(indice);
    QCOMPARE(gardees, anciennes); // the cells already there stay, only linked around
}

void tst_Chaines::supprimer_data()
{
    QTest::addColumn<Valeurs>("avant");
    QTest::addColumn<qint32>("indice");
    QTest::addColumn<Valeurs>("apres");
    QTest::newRow("[7] at 0, leaves the empty list") << Valeurs{7} << 0 << Valeurs{};
    QTest::newRow("[1, 2, 3] at 0, head") << Valeurs{1, 2, 3} << 0 << Valeurs{2, 3};
    QTest::newRow("[1, 2, 3] at 1, middle") << Valeurs{1, 2, 3} << 1 << Valeurs{1, 3};
    QTest::newRow("[1, 2, 3] at 2, tail") << Valeurs{1, 2, 3} << 2 << Valeurs{1, 2};
}

void tst_Chaines::supprimer()
{
    QFETCH(Valeurs, avant);
    QFETCH(qint32, indice);
    QFETCH(Valeurs, apres);
    Liste l(avant);
    auto restantes = l.cellules();
    // The expected survivors are worked out before the call. Afterwards the pointers are only
    // compared, never followed, as one cell has been released.
    restantes.removeAt(indice);
    {
        Watching w;
        Supprimer(l.L, indice);
        QCOMPARE(w.allocations(), 0);
        QCOMPARE(w.releases(), 1);
    }
    QCOMPARE(l.valeurs(), apres);
    QCOMPARE(l.cellules(), restantes);
}

void tst_Chaines::position_data()
{
    QTest::addColumn<Valeurs>("liste");
    QTest::addColumn<qint32>("valeur");
    QTest::addColumn<qint32>("indice");
    QTest::newRow("[] 5, absent") << Valeurs{} << 5 << -1;
    QTest::newRow("[1, 2, 3] 4, absent") << Valeurs{1, 2, 3} << 4 << -1;
    QTest::newRow("[5] 5, only cell") << Valeurs{5} << 5 << 0;
    // With duplicates the highest index wins: 5 is at 0 and 2, and 2 is expected.
    QTest::newRow("[5, 3, 5] 5, the last one") << Valeurs{5, 3, 5} << 5 << 2;
    QTest::newRow("[5, 3, 4] 5, at the head") << Valeurs{5, 3, 4} << 5 << 0;
    QTest::newRow("[1, 5, 5, 2] 5, last of a run") << Valeurs{1, 5, 5, 2} << 5 << 2;
}

void tst_Chaines::position()
{
    QFETCH(Valeurs, liste);
    QFETCH(qint32, valeur);
    QFETCH(qint32, indice);
    Liste l(liste);
    QCOMPARE(Position(l.L, valeur), indice);
    QCOMPARE(l.valeurs(), liste);
}

void tst_Chaines::modifier_data()
{
    QTest::addColumn<Valeurs>("avant");
    QTest::addColumn<qint32>("valeur");
    QTest::addColumn<Valeurs>("apres");
    QTest::newRow("[1, 5, 2, 5] 5, the last 5") << Valeurs{1, 5, 2, 5} << 5 << Valeurs{1, 5, 2, 25};
    QTest::newRow("[5] 5, only cell") << Valeurs{5} << 5 << Valeurs{25};
    QTest::newRow("[5, 1] 5, head") << Valeurs{5, 1} << 5 << Valeurs{25, 1};
    QTest::newRow("[1, 2, 3] 2, middle") << Valeurs{1, 2, 3} << 2 << Valeurs{1, 4, 3};
    // The value stays 1, yet modifier() still expects one allocation and one release.
    QTest::newRow("[1] 1, square equals x") << Valeurs{1} << 1 << Valeurs{1};
    QTest::newRow("[-3] -3 gives 9") << Valeurs{-3} << -3 << Valeurs{9};
    // Squares keep their low 32 bits, read as signed. 65536 squared is 2^32, which leaves 0; 46341
    // squared is 2147488281, and taking off 2^32 gives -2147479015; max squared is 2^62 - 2^32 +
    // 1, which leaves 1.
    QTest::newRow("[65536] wraps to 0") << Valeurs{65536} << 65536 << Valeurs{0};
    QTest::newRow("[46341] wraps negative") << Valeurs{46341} << 46341 << Valeurs{-2147479015};
    QTest::newRow("[min] wraps to 0") << Valeurs{Min} << Min << Valeurs{0};
    QTest::newRow("[max] wraps to 1") << Valeurs{Max} << Max << Valeurs{1};
}

void tst_Chaines::modifier()
{
    QFETCH(Valeurs, avant);
    QFETCH(qint32, valeur);
    QFETCH(Valeurs, apres);
    Liste l(avant);
    {
        Watching w;
        Modifier(l.L, valeur);
        // One of each means the cell is replaced, not overwritten in place.
        QCOMPARE(w.allocations(), 1);
        QCOMPARE(w.releases(), 1);
    }
    QCOMPARE(l.valeurs(), apres);
}

// A refused operation leaves the caller's variable, the cells and their values as they were.
void tst_Chaines::refusal_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Valeurs>("liste");
    QTest::addColumn<qint32>("argument");
    QTest::addColumn<QString>("message");
    const Valeurs l123{1, 2, 3};
    for (const char *op : {"Acces", "Supprimer"}) {
        const QString o = op;
        QTest::addRow("%s [] at 0", op) << o << Valeurs{} << 0 << Vide;
        // Both refusals could apply here; the empty list takes precedence over the bad index.
        QTest::addRow("%s [] at -1: empty comes first", op) << o << Valeurs{} << -1 << Vide;
        QTest::addRow("%s [] at min", op) << o << Valeurs{} << Min << Vide;
        QTest::addRow("%s [1, 2, 3] at -1", op) << o << l123 << -1 << HorsLimite;
        // Acces and Supprimer accept 0 to length - 1, so 3 is already out on three cells, whereas
        // Inserer accepts 3 as an append and is first refused at 4.
        QTest::addRow("%s [1, 2, 3] at 3, one past the end", op) << o << l123 << 3 << HorsLimite;
        QTest::addRow("%s [1, 2, 3] at max", op) << o << l123 << Max << HorsLimite;
        QTest::addRow("%s [1, 2, 3] at min", op) << o << l123 << Min << HorsLimite;
    }
    const QString ins = "Inserer";
    QTest::newRow("Inserer [] at 1: no empty-list check") << ins << Valeurs{} << 1 << HorsLimite;
    QTest::newRow("Inserer [] at -1") << ins << Valeurs{} << -1 << HorsLimite;
    QTest::newRow("Inserer [1, 2, 3] at -1") << ins << l123 << -1 << HorsLimite;
    QTest::newRow("Inserer [1, 2, 3] at 4, two past the end") << ins << l123 << 4 << HorsLimite;
    QTest::newRow("Inserer [1, 2, 3] at max") << ins << l123 << Max << HorsLimite;
    QTest::newRow("Inserer [1, 2, 3] at min") << ins << l123 << Min << HorsLimite;
    const QString mod = "Modifier";
    QTest::newRow("Modifier [] 5") << mod << Valeurs{} << 5 << Vide;
    QTest::newRow("Modifier [1, 2, 3] 5, absent") << mod << l123 << 5 << HorsLimite;
    // The search is for 5 itself, so a cell already holding 25 does not count as a match.
    QTest::newRow("Modifier [25] 5, only its square") << mod << Valeurs{25} << 5 << HorsLimite;
}

void tst_Chaines::refusal()
{
    QFETCH(QString, operation);
    QFETCH(Valeurs, liste);
    QFETCH(qint32, argument);
    QFETCH(QString, message);
    Liste l(liste);
    const auto cellules = l.cellules();
    Watching w;
    QCOMPARE(refus([&] { appliquer(operation, l.L, argument); }), message);
    w.stop();
    // Equal rather than zero, because raising the refusal may allocate its message. The exception
    // is gone once refus returns, so anything still unreleased was leaked by the operation.
    QCOMPARE(w.allocations(), w.releases());
    // Same pointers in the same order: a refusal that swapped a cell for an equal one would pass
    // the comparison of values but fail here.
    QCOMPARE(l.cellules(), cellules);
    QCOMPARE(l.valeurs(), liste);
}

int main(int argc, char *argv[])
{
    return runGuilessSuite<tst_Chaines>(argc, argv);
}

#include "tst_chaines.moc"
