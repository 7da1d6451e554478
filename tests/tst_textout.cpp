#include "ChildProcess.h"
#include "SuiteMain.h"
#include "SysUtils.h"
#include "SystemFiles.h"
#include "TextOut.h"
#include "Texts.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds Deadline(30);

// Reads from fd until at least size bytes came or the deadline passed.
QByteArray readAtLeast(int fd, qsizetype size)
{
    QByteArray result;
    const QDeadlineTimer deadline(Deadline);
    char chunk[512];
    while (result.size() < size) {
        pollfd ready{fd, POLLIN, 0};
        const int n = poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        result.append(chunk, got);
    }
    return result;
}

// This executable again, in one of the helper modes that main knows, with descriptors 0 to 2
// as given.
ChildProcess startHelper(const QList<QByteArray> &arguments, std::array<int, 3> descriptors)
{
    return ChildProcess(QCoreApplication::applicationFilePath().toLocal8Bit(), arguments,
                        QProcessEnvironment::systemEnvironment(), descriptors);
}

} // namespace

class tst_TextOut : public QObject
{
    Q_OBJECT

private slots:
    void terminalGetsEachLineAtOnce();
    void failedFlushAtTheEndIsSilent();
    void closedStandardOutputStaysOurs();
};

void tst_TextOut::terminalGetsEachLineAtOnce()
{
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        QSKIP("no pseudo-terminal here");
    const auto closing = qScopeGuard([&] {
        close(slave);
        close(master);
    });
    TTextFile text(slave);
    WriteLn(text, NoticeText);
    QCOMPARE(text.Pending(), std::size_t(0));
    const QByteArray seen = readAtLeast(master, qsizetype(std::strlen(Notice)));
    QVERIFY2(seen.startsWith(QByteArrayView(NoticeText.data(), qsizetype(NoticeText.size()))),
             seen); // the line discipline may add a CR
}

// Output on a full device: the line waits in the buffer, and the flush at the end of the process
// fails without a word and without changing the exit code.
void tst_TextOut::failedFlushAtTheEndIsSilent()
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        QSKIP("no /dev/full here");
    QTemporaryFile errors;
    QVERIFY(errors.open());
    ChildProcess child = startHelper({"--write-then-end"}, {0, full, errors.handle()});
    close(full);
    QVERIFY(child.started());
    QVERIFY(child.waitForEnd(Deadline));
    QCOMPARE(child.outcome(), QStringLiteral("exit 0"));
    QCOMPARE(fileContents(errors.fileName()), QByteArray());
}

// Started with descriptor 1 closed, the process must not give the next file it opens as its
// standard output, and Output must refuse with 105.
void tst_TextOut::closedStandardOutputStaysOurs()
{
    QTemporaryFile file, errors;
    QVERIFY(file.open());
    QVERIFY(errors.open());
    ChildProcess child = startHelper({"--claim-then-open", file.fileName().toLocal8Bit()},
                                     {0, ChildProcess::Closed, errors.handle()});
    QVERIFY(child.started());
    QVERIFY(child.waitForEnd(Deadline));
    QCOMPARE(child.outcome(), QStringLiteral("exit 0"));
    QCOMPARE(fileContents(errors.fileName()), QByteArray("EInOutError 105\n"));
    QCOMPARE(fileContents(file.fileName()), QByteArray());
}

namespace {

// Helper modes: each runs in a process that a test above starts and reads back.

int writeThenEnd()
{
    ClaimStandardHandles();
    WriteLn(Output, NoticeText);
    return 0;
}

int claimThenOpen(const char *path)
{
    ClaimStandardHandles();
    if (open(path, O_WRONLY | O_CLOEXEC) < 0)
        return 2;
    [[maybe_unused]] const auto ignored = write(1, "?", 1); // as any other code on descriptor 1
    try {
        WriteLn(Output, NoticeText);
        Output.Flush();
        std::fputs("written\n", stderr);
    } catch (const EInOutError &e) {
        std::fprintf(stderr, "EInOutError %d\n", e.ErrorCode());
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--write-then-end") == 0)
        return writeThenEnd();
    if (argc == 3 && std::strcmp(argv[1], "--claim-then-open") == 0)
        return claimThenOpen(argv[2]);
    return runGuilessSuite<tst_TextOut>(argc, argv);
}

#include "tst_textout.moc"
