/*
 * Checks that IntToStr turns 32-bit integers into plain decimal text, row by row from a table, and
 * that EInOutError gives back the code it was built with.
 */
#include "SuiteMain.h"
#include "SysUtils.h"

#include <QTest>
#include <limits>

class tst_SysUtils : public QObject
{
    Q_OBJECT

private slots:
    void intToStr_data();
    void intToStr();
    void inOutErrorCarriesItsCode();
};

void tst_SysUtils::intToStr_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("no grouping") << 1234567 << "1234567";
    QTest::newRow("minus sign") << -746 << "-746";
    // The opposite of this value does not fit in 32 bits, so a conversion that negates first would
    // overflow here.
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << "2147483647";
}

void tst_SysUtils::intToStr()
{
    QFETCH(qint32, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntToStr(value)), text);
}

void tst_SysUtils::inOutErrorCarriesItsCode()
{
    try {
        // Caught through the base class, as a general handler would; the code is reached by a
        // cast.
        throw EInOutError(105);
    } catch (const Exception &e) {
        QCOMPARE(e.Message(), std::string("Erreur E/S 105"));
        QCOMPARE(dynamic_cast<const EInOutError &>(e).ErrorCode(), 105);
    }
}

int main(int argc, char *argv[])
{
    return runGuilessSuite<tst_SysUtils>(argc, argv);
}

#include "tst_sysutils.moc"
