#include "Forms.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStyle>
#include <QTest>

// Starts the layer the way the program does, with a command line full of Qt's own options,
// none of which may take effect.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void commandLineIsIgnored();
    void noDisplayEndsWithOneClearLine();
    void iconIsEmbedded();
};

void tst_Startup::commandLineIsIgnored()
{
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(QApplication::style()->name() != QStringLiteral("windows"));
}

void tst_Startup::noDisplayEndsWithOneClearLine()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", ":4242");
    environment.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(environment);
    program.start(LISTES_PROGRAM, {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no core
    QCOMPARE(program.exitCode(), 1);
    const QList<QByteArray> lines = program.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("listes : aucun affichage disponible"), lines[0]);
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

void tst_Startup::iconIsEmbedded()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage image = icon.pixmap(32, 32).toImage();
    QVERIFY(image.hasAlphaChannel());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() <= 16);
}

int main(int, char *argv[])
{
    char reverse[] = "-reverse", style[] = "-style", windows[] = "windows",
         platform[] = "-platform", minimal[] = "minimal", help[] = "--help";
    char *hostile[] = {argv[0], reverse, style, windows, platform, minimal, help, nullptr};
    TApplication application(7, hostile);
    Application->Initialize();
    tst_Startup test;
    return QTest::qExec(&test);
}

#include "tst_startup.moc"
