#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <array>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A program started for a test with descriptors 0 to 2 of the test's choosing. posix_spawn
// starts it, which is safe in a process that runs threads (Qt Test's watchdog among them). It
// never outlives its object.
class ChildProcess
{
public:
    static constexpr int Closed = -1;

    // Starts program; descriptor i of the child is a copy of descriptors[i], or closed.
    ChildProcess(const QByteArray &program, const QList<QByteArray> &arguments,
                 const QProcessEnvironment &environment, std::array<int, 3> descriptors)
    {
        QList<QByteArray> words = {program};
        words += arguments;
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        QList<QByteArray> variables;
        for (const QString &variable : environment.toStringList())
            variables.append(variable.toLocal8Bit());
        std::vector<char *> envp;
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd = 0; fd < 3; ++fd) {
            if (descriptors[fd] == Closed)
                posix_spawn_file_actions_addclose(&actions, fd);
            else if (descriptors[fd] != fd)
                posix_spawn_file_actions_adddup2(&actions, descriptors[fd], fd);
        }
        if (posix_spawn(&FPid, program.constData(), &actions, nullptr, argv.data(), envp.data()) !=
            0)
            FPid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ChildProcess()
    {
        if (running()) {
            kill(FPid, SIGKILL);
            waitForEnd(std::chrono::seconds(10));
        }
    }

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return FPid > 0; }
    pid_t pid() const { return FPid; }

    // Waits until the child has ended, at most limit; true when it has.
    bool waitForEnd(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (waitpid(FPid, &FStatus, WNOHANG) == FPid)
                FEnded = true;
            else if (std::chrono::steady_clock::now() >= deadline)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return FEnded;
    }

    // How it ended: "exit N" or "signal N"; empty while it runs.
    QString outcome() const
    {
        if (!FEnded)
            return {};
        if (WIFEXITED(FStatus))
            return QStringLiteral("exit %1").arg(WEXITSTATUS(FStatus));
        return QStringLiteral("signal %1").arg(WTERMSIG(FStatus));
    }

    // What the child's descriptor fd refers to, as /proc shows it; empty when it is closed.
    QByteArray descriptor(int fd) const
    {
        char target[4096];
        const ssize_t n = readlink(descriptorLink(fd).constData(), target, sizeof target);
        return n > 0 ? QByteArray(target, n) : QByteArray();
    }

    // Whether the child's descriptor fd refers to the same file as our descriptor ours.
    bool descriptorIs(int fd, int ours) const
    {
        struct stat theirs = {}, mine = {};
        return stat(descriptorLink(fd).constData(), &theirs) == 0 && fstat(ours, &mine) == 0 &&
               theirs.st_dev == mine.st_dev && theirs.st_ino == mine.st_ino;
    }

private:
    bool running() const { return started() && !FEnded; }
    QByteArray descriptorLink(int fd) const
    {
        return "/proc/" + QByteArray::number(FPid) + "/fd/" + QByteArray::number(fd);
    }

    pid_t FPid = 0;
    int FStatus = 0;
    bool FEnded = false;
};

// The whole content of the file at path.
inline QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
