#include "Application.h"
#include "ChildProcess.h"
#include "Forms.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

constexpr std::chrono::seconds Deadline(30);

// The program started with a temporary file on each standard descriptor but the one numbered
// closed, if any, which it starts without.
class Program
{
public:
    Program(const QProcessEnvironment &environment, int closed)
    {
        std::array<int, 3> descriptors{};
        for (int fd = 0; fd < 3; ++fd) {
            FFiles[fd] = std::make_unique<QTemporaryFile>();
            if (!FFiles[fd]->open())
                return;
            descriptors[fd] = fd == closed ? ChildProcess::Closed : FFiles[fd]->handle();
        }
        FProcess = std::make_unique<ChildProcess>(LISTES_PROGRAM, QList<QByteArray>(), environment,
                                                  descriptors);
    }

    bool started() const { return FProcess && FProcess->started(); }
    ChildProcess &process() { return *FProcess; }
    // What the file on descriptor fd holds now.
    QByteArray written(int fd) const { return fileContents(FFiles[fd]->fileName()); }
    int handle(int fd) const { return FFiles[fd]->handle(); }

private:
    std::array<std::unique_ptr<QTemporaryFile>, 3> FFiles;
    std::unique_ptr<ChildProcess> FProcess;
};

QProcessEnvironment environmentFor(const QString &platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("DISPLAY", ":4242");
    environment.remove("WAYLAND_DISPLAY");
    return environment;
}

// The column "closed": the standard descriptor that the program starts without.
void addClosedRows()
{
    QTest::addColumn<int>("closed");
    QTest::newRow("standard input closed") << 0;
    QTest::newRow("standard output closed") << 1;
    QTest::newRow("standard error closed") << 2;
}

} // namespace

// Starts the layer the way the program does, with a command line full of Qt's own options,
// none of which may take effect.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void commandLineIsIgnored();
    void noDisplayEndsWithOneClearLine_data();
    void noDisplayEndsWithOneClearLine();
    void closedDescriptorIsHeldByTheNullDevice_data();
    void closedDescriptorIsHeldByTheNullDevice();
    void iconIsEmbedded();
};

void tst_Startup::commandLineIsIgnored()
{
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    QVERIFY(QGuiApplication::platformName() != QStringLiteral("minimal"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(QApplication::style()->name() != QStringLiteral("windows"));
}

void tst_Startup::noDisplayEndsWithOneClearLine_data()
{
    addClosedRows();
    QTest::newRow("all open") << -1;
}

// The line goes to standard error when there is one, and to no other file in any case.
void tst_Startup::noDisplayEndsWithOneClearLine()
{
    QFETCH(int, closed);
    Program program(environmentFor("xcb"), closed);
    QVERIFY(program.started());
    QVERIFY(program.process().waitForEnd(Deadline));
    QCOMPARE(program.process().outcome(), QStringLiteral("exit 1")); // no abort, no core
    if (closed != 2) {
        const QList<QByteArray> lines = program.written(2).trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("listes : aucun affichage disponible"), lines[0]);
    }
    QCOMPARE(program.written(0), QByteArray());
    QCOMPARE(program.written(1), QByteArray());
}

void tst_Startup::closedDescriptorIsHeldByTheNullDevice_data()
{
    addClosedRows();
}

// Left free, the descriptor would go to the next file the program opens, its event queue for
// one. Until the program's first line, the loader may use it for a moment.
void tst_Startup::closedDescriptorIsHeldByTheNullDevice()
{
    QFETCH(int, closed);
    Program program(environmentFor("offscreen"), closed);
    QVERIFY(program.started());
    const QDeadlineTimer deadline(Deadline);
    while (program.process().descriptor(closed) != "/dev/null" && !deadline.hasExpired() &&
           !program.process().waitForEnd(std::chrono::milliseconds(0)))
        QThread::msleep(10);
    QCOMPARE(program.process().descriptor(closed), QByteArray("/dev/null"));
    for (int fd = 0; fd < 3; ++fd)
        if (fd != closed)
            QVERIFY2(program.process().descriptorIs(fd, program.handle(fd)),
                     program.process().descriptor(fd));
    QVERIFY(!program.process().waitForEnd(std::chrono::milliseconds(0)));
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

namespace {

// A form that notes, as it goes, whether Qt is still there.
class WitnessForm : public TForm
{
public:
    ~WitnessForm() override { qtWasThere = QCoreApplication::instance() != nullptr; }
    static inline bool qtWasThere = false;
};

} // namespace

int main(int, char *argv[])
{
    char reverse[] = "-reverse", style[] = "-style", windows[] = "windows",
         platform[] = "-platform", minimal[] = "minimal", help[] = "--help";
    char *hostile[] = {argv[0], reverse, style, windows, platform, minimal, help, nullptr};
    int result = 0;
    {
        TApplication application(7, hostile);
        Application->Initialize();
        WitnessForm *witness = nullptr;
        Application->CreateForm(witness);
        tst_Startup test;
        result = QTest::qExec(&test);
    }
    // The application object destroys its forms before Qt, which they need to the end.
    if (!WitnessForm::qtWasThere) {
        std::puts("FAIL!  : the application object destroyed its forms after Qt, or not at all");
        return 1;
    }
    return result;
}

#include "tst_startup.moc"
