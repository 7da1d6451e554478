#include "SysUtils.h"
#include "TextOut.h"

#include <QTemporaryFile>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray Notice = "La liste est vide !\r\n"; // 21 bytes: six fit in the buffer

// The code of the EInOutError that action raises, or 0 when it raises none.
template <class Action> int ioError(Action &&action)
{
    try {
        action();
    } catch (const EInOutError &e) {
        return e.ErrorCode();
    }
    return 0;
}

QByteArray readAvailable(int fd)
{
    QByteArray result;
    char chunk[512];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        result.append(chunk, n);
    return result;
}

// Both ends of a pipe, the read end non-blocking.
struct Pipe
{
    Pipe()
    {
        if (pipe(fds) == 0)
            fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe()
    {
        closeRead();
        if (fds[1] >= 0)
            close(fds[1]);
    }
    void closeRead()
    {
        if (fds[0] >= 0)
            close(std::exchange(fds[0], -1));
    }
    int fds[2] = {-1, -1};
};

} // namespace

class tst_TextOut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileGetsWholeBuffers();
    void pipeGetsWholeBuffers();
    void terminalGetsEachLineAtOnce();
    void noHandleFailsWith105EveryTime();
    void brokenPipeIsAWriteError();
    void fullDeviceIsAWriteError();
    void failedFlushAtTheEndIsSilent();
    void closedStandardOutputStaysOurs();
};

void tst_TextOut::initTestCase()
{
    ClaimStandardHandles(); // a broken pipe must give EPIPE, not end the test
}

void tst_TextOut::fileGetsWholeBuffers()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    {
        TTextFile text(file.handle());
        for (int i = 0; i < 6; ++i)
            WriteLn(text, "La liste est vide !");
        QCOMPARE(file.size(), 0); // 126 bytes wait in the buffer
        WriteLn(text, "La liste est vide !");
        QCOMPARE(file.size(), 128);
        QCOMPARE(text.Pending(), 7 * Notice.size() - 128);
    }
    QCOMPARE(file.size(), 7 * Notice.size()); // the rest when the file goes
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), Notice.repeated(7));
}

void tst_TextOut::pipeGetsWholeBuffers()
{
    Pipe p;
    TTextFile text(p.fds[1]);
    WriteLn(text, "La liste est vide !");
    QCOMPARE(readAvailable(p.fds[0]), QByteArray());
    text.Flush();
    QCOMPARE(readAvailable(p.fds[0]), Notice);
}

void tst_TextOut::terminalGetsEachLineAtOnce()
{
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        QSKIP("no pseudo-terminal here");
    TTextFile text(slave);
    WriteLn(text, "La liste est vide !");
    QCOMPARE(text.Pending(), std::size_t(0));
    QByteArray seen;
    char chunk[64];
    while (seen.size() < Notice.size()) {
        const ssize_t n = read(master, chunk, sizeof chunk);
        QVERIFY(n > 0);
        seen.append(chunk, n);
    }
    QVERIFY2(seen.startsWith("La liste est vide !"), seen); // the line discipline may add a CR
    close(slave);
    close(master);
}

void tst_TextOut::noHandleFailsWith105EveryTime()
{
    TTextFile text(TTextFile::NoHandle);
    QCOMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 105);
    QCOMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 105);
    QCOMPARE(text.Pending(), std::size_t(0));
}

void tst_TextOut::brokenPipeIsAWriteError()
{
    Pipe p;
    p.closeRead();
    TTextFile text(p.fds[1]);
    for (int i = 0; i < 6; ++i)
        WriteLn(text, "La liste est vide !"); // still in the buffer
    QCOMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), EPIPE);
    QCOMPARE(text.Pending(), std::size_t(0)); // what could not be delivered is dropped
    WriteLn(text, "La liste est vide !");
    QCOMPARE(ioError([&] { text.Flush(); }), EPIPE);
}

void tst_TextOut::fullDeviceIsAWriteError()
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        QSKIP("no /dev/full here");
    TTextFile text(full);
    QCOMPARE(ioError([&] { text.Write(QByteArray(128, 'x').toStdString()); }), ENOSPC);
    QCOMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 0); // buffered again
    QCOMPARE(ioError([&] { text.Flush(); }), ENOSPC);
    close(full);
}

void tst_TextOut::failedFlushAtTheEndIsSilent()
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        QSKIP("no /dev/full here");
    {
        TTextFile text(full);
        WriteLn(text, "La liste est vide !");
    } // the destructor must not throw
    close(full);
}

// With descriptor 1 closed at start, the next file the process opens must not become its
// standard output: a child closes it, claims it, opens a file and writes a notice.
void tst_TextOut::closedStandardOutputStaysOurs()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    const QByteArray path = file.fileName().toLocal8Bit();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        close(1);
        ClaimStandardHandles();
        const int other = open(path.constData(), O_WRONLY);
        int code = other == 1 ? 10 : 0;
        try {
            WriteLn(Output, "La liste est vide !");
            code += 1;
        } catch (const EInOutError &e) {
            code += e.ErrorCode() == 105 ? 0 : 2;
        }
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(file.size(), 0);
}

QTEST_GUILESS_MAIN(tst_TextOut)
#include "tst_textout.moc"
