// The layer's parts that are the same with every toolkit: numbers as text, the error box's text,
// the title from the program's name, the application object's forms and error reports, and the
// text stream on the files of the system.

#include "AppUtils.h"
#include "Application.h"
#include "Check.h"
#include "Forms.h"
#include "IoError.h"
#include "SysUtils.h"
#include "TextOut.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#endif
#endif

namespace {

namespace fs = std::filesystem;

const std::string Notice = "La liste est vide !\r\n"; // 21 bytes: six fit in the buffer

// The system's side: handles of files opened by path, as the system gives them.

#ifdef _WIN32

enum class Access : DWORD
{
    Read = GENERIC_READ,
    Write = GENERIC_WRITE
};

TFileHandle openFile(const fs::path &path, Access access, bool create = false)
{
    const HANDLE handle = CreateFileW(path.c_str(), static_cast<DWORD>(access),
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, create ? CREATE_NEW : OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? TTextFile::NoHandle
                                          : reinterpret_cast<TFileHandle>(handle);
}

void closeFile(TFileHandle handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

unsigned long processId()
{
    return GetCurrentProcessId();
}

#else

enum class Access : int
{
    Read = O_RDONLY,
    Write = O_WRONLY
};

TFileHandle openFile(const fs::path &path, Access access, bool create = false)
{
    const int handle = open(
        path.c_str(), static_cast<int>(access) | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0), 0600);
    return handle < 0 ? TTextFile::NoHandle : handle;
}

void closeFile(TFileHandle handle)
{
    close(static_cast<int>(handle));
}

unsigned long processId()
{
    return static_cast<unsigned long>(getpid());
}

#endif

// A handle of ours, closed when it goes.
class OwnHandle
{
public:
    explicit OwnHandle(TFileHandle handle) : FHandle(handle) {}
    ~OwnHandle()
    {
        if (FHandle != TTextFile::NoHandle)
            closeFile(FHandle);
    }
    OwnHandle(const OwnHandle &) = delete;
    OwnHandle &operator=(const OwnHandle &) = delete;
    TFileHandle get() const { return FHandle; }

private:
    TFileHandle FHandle;
};

// A new empty file in the temporary folder, open for writing; removed when it goes.
class ScratchFile
{
public:
    ScratchFile()
        : FPath(fs::temp_directory_path() /
                ("tst_layer-" + std::to_string(processId()) + "-" + std::to_string(++count))),
          FHandle(openFile(FPath, Access::Write, true))
    {
    }
    ~ScratchFile()
    {
        closeFile(FHandle);
        std::error_code ignored;
        fs::remove(FPath, ignored);
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    TFileHandle handle() const { return FHandle; }
    const fs::path &path() const { return FPath; }
    // Every byte that reached the file so far.
    std::string contents() const
    {
        std::ifstream in(FPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static inline int count = 0;
    fs::path FPath;
    TFileHandle FHandle;
};

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

// How a process ended ("exit N" or "signal N"), and what it wrote on its standard output and
// error.
struct Ending
{
    std::string outcome;
    std::string output;
};

constexpr const char *PendingLineMode = "--pending-line-then-end";

// The path this program was started by, as main was given it.
const char *ThisProgram = nullptr;

// Runs this program again in the mode that main knows as mode, with handle as its descriptor 0
// and a scratch file as its standard output and error; gives how it ended, waiting at most 30 s.
Ending runHelper(const char *mode, TFileHandle handle)
{
    const ScratchFile output;
    const int out = static_cast<int>(output.handle());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, static_cast<int>(handle), 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
    std::string program = ThisProgram, modeWord = mode;
    char *argv[] = {program.data(), modeWord.data(), nullptr};
    pid_t child = 0;
    const int started = posix_spawn(&child, ThisProgram, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return {"not started", {}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return {"still running after 30 s", output.contents()};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                              : "signal " + std::to_string(WTERMSIG(status)),
            output.contents()};
}

// The helper mode PendingLineMode: a line still in the buffer of a file on descriptor 0 when
// the file goes, and the process ends as usual; 2 when the line did not wait in the buffer.
int pendingLineThenEnd()
{
    std::size_t pending = 0;
    {
        TTextFile text(0);
        WriteLn(text, "La liste est vide !");
        pending = text.Pending();
    }
    return pending == Notice.size() ? 0 : 2;
}

#endif

// Numbers and errors.

struct IntToStrRow
{
    const char *tag;
    std::int32_t value;
    std::string text;
};

const IntToStrRow intToStrRows[] = {
    {"zero", 0, "0"},
    {"no grouping", 1234567, "1234567"},
    {"minus sign", -746, "-746"},
    {"smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {"largest", std::numeric_limits<std::int32_t>::max(), "2147483647"},
};

void intToStr()
{
    forEachRow(intToStrRows, [](const IntToStrRow &r) { COMPARE(IntToStr(r.value), r.text); });
}

void inOutErrorCarriesItsCode()
{
    try {
        throw EInOutError(105);
    } catch (const Exception &e) {
        COMPARE(e.Message(), std::string("Erreur E/S 105"));
        COMPARE(dynamic_cast<const EInOutError &>(e).ErrorCode(), 105);
    }
}

// The error box and the title.

struct TextRow
{
    const char *tag;
    std::string input;
    std::string output;
};

const TextRow errorBoxTextRows[] = {
    {"letter gets a period", "Indice hors limite", "Indice hors limite."},
    {"digit gets a period", "Erreur E/S 105", "Erreur E/S 105."},
    {"slash sorts after the period", "a/", "a/."},
    {"accented last letter", "Insérer é", "Insérer é."},
    {"exclamation mark kept", "La liste est vide !", "La liste est vide !"},
    {"blank kept", "fin ", "fin "},
    {"period kept", "fin.", "fin."},
    {"hyphen sorts before the period", "a-", "a-"},
    {"comma kept", "a,", "a,"},
    {"empty stays empty", "", ""},
};

void errorBoxText()
{
    forEachRow(errorBoxTextRows,
               [](const TextRow &r) { COMPARE(ErrorBoxText(r.input), r.output); });
}

const TextRow titleRows[] = {
    {"plain name", "listes", "listes"},
    {"folder and extension", "/usr/bin/LISTES.bin", "Listes"},
    {"cut at the first period", "MON.PROG.V2", "Mon"},
    {"first letter kept as it is", "lISTES", "listes"},
    {"period in the folder", "/opt/a.b/Prog", "Prog"},
    {"accented capitals", "ÉCOLE.exe", "École"},
    {"name that starts with a period", ".listes", ""},
#ifdef _WIN32
    {"backslashes separate folders", "C:\\Program Files\\Listes\\LISTES.EXE", "Listes"},
    {"slashes separate folders too", "C:/Program Files/Listes/LISTES.EXE", "Listes"},
    {"both in one path", "C:\\a.b/c\\PROG.EXE", "Prog"},
    {"network share", "\\\\serveur\\partage\\LISTES.EXE", "Listes"},
#else
    {"backslash is part of a name", "C:\\Program Files\\Listes\\LISTES.EXE",
     "C:\\program files\\listes\\listes"},
#endif
};

void title()
{
    forEachRow(titleRows, [](const TextRow &r) { COMPARE(ExeNameToTitle(r.input), r.output); });
}

// The application object: its forms and the errors it reports.

// A form that counts the living ones.
class CountedForm : public TObject
{
public:
    CountedForm() { ++alive; }
    ~CountedForm() override { --alive; }
    static inline int alive = 0;
};

class RefusedForm : public TObject
{
public:
    RefusedForm() { throw Exception("Fenêtre refusée"); }
};

// Adds a form of class T to forms as the application object's CreateForm does, noting the
// message of a refusal in refused.
template <class T> T *addForm(TFormList &forms, std::vector<std::string> &refused)
{
    return static_cast<T *>(
        forms.Add([]() -> TObject * { return new T; },
                  [&](const std::exception &E) { refused.push_back(E.what()); }));
}

// The program's application object, made as main makes it; it starts no toolkit.
struct TestApplication
{
    char name[10] = "tst_layer";
    char *argv[2] = {name, nullptr};
    TApplication application{1, argv};
};

void firstFormIsTheMainFormAndTheFormsAreOwned()
{
    {
        TestApplication test;
        COMPARE(Application, &test.application);
        COMPARE(test.application.MainFormOrNull(), static_cast<TObject *>(nullptr));
        CountedForm *first = nullptr;
        CountedForm *second = nullptr;
        test.application.CreateForm(first);
        test.application.CreateForm(second);
        CHECK(first != nullptr && second != nullptr && first != second);
        COMPARE(test.application.MainFormOrNull(), static_cast<TObject *>(first));
        COMPARE(test.application.MainForm(), static_cast<TForm *>(nullptr)); // not a TForm
        COMPARE(CountedForm::alive, 2);
    }
    COMPARE(CountedForm::alive, 0);
    COMPARE(Application, static_cast<TApplication *>(nullptr));

    TFormList forms;
    std::vector<std::string> refused;
    addForm<CountedForm>(forms, refused);
    forms.Clear();
    COMPARE(CountedForm::alive, 0);
    COMPARE(forms.Main(), static_cast<TObject *>(nullptr));
    CountedForm *next = addForm<CountedForm>(forms, refused);
    COMPARE(forms.Main(), static_cast<TObject *>(next));
}

void formThatThrowsIsReportedAndNotKept()
{
    TFormList forms;
    std::vector<std::string> refused;
    COMPARE(addForm<RefusedForm>(forms, refused), static_cast<RefusedForm *>(nullptr));
    COMPARE(refused.size(), std::size_t(1));
    COMPARE(refused[0], std::string("Fenêtre refusée"));
    COMPARE(forms.Main(), static_cast<TObject *>(nullptr));

    CountedForm *made = addForm<CountedForm>(forms, refused);
    COMPARE(forms.Main(), static_cast<TObject *>(made));
    COMPARE(refused.size(), std::size_t(1));
}

// Without OnException the error box shows it: tst_errordisplay and the end-to-end suites.
void escapedErrorGoesToOnException()
{
    TestApplication test;
    TObject sender;
    TObject *seenSender = nullptr;
    std::vector<std::string> seen;
    Application->OnException = [&](TObject *Sender, const Exception &E) {
        seenSender = Sender;
        seen.push_back(E.Message());
    };
    GuardedCall(&sender, [] { throw Exception("La liste est vide"); });
    COMPARE(seenSender, &sender);
    COMPARE(seen.size(), std::size_t(1));
    COMPARE(seen[0], std::string("La liste est vide"));
    test.application.HandleException(nullptr, Exception("Indice hors limite"));
    COMPARE(seenSender, static_cast<TObject *>(nullptr));
    COMPARE(seen.size(), std::size_t(2));
    COMPARE(seen[1], std::string("Indice hors limite"));
}

// The text stream on a file of the system.

void fileGetsWholeBuffers()
{
    ScratchFile file;
    CHECK(file.handle() != TTextFile::NoHandle);
    {
        TTextFile text(file.handle());
        for (int i = 0; i < 6; ++i)
            WriteLn(text, "La liste est vide !");
        COMPARE(file.contents(), std::string()); // 126 bytes wait in the buffer
        WriteLn(text, "La liste est vide !");
        COMPARE(file.contents().size(), std::size_t(128));
        COMPARE(text.Pending(), 7 * Notice.size() - 128);
    }
    std::string seven;
    for (int i = 0; i < 7; ++i)
        seven += Notice;
    COMPARE(file.contents(), seven); // the rest when the file goes
}

void longWriteGoesOutInWholeBuffers()
{
    ScratchFile file;
    TTextFile text(file.handle());
    const std::string line(300, 'x');
    text.Write(line);
    COMPARE(file.contents(), line.substr(0, 256));
    COMPARE(text.Pending(), std::size_t(44));
}

void flushWritesWhatWaits()
{
    ScratchFile file;
    TTextFile text(file.handle());
    WriteLn(text, "Insérer é");
    COMPARE(file.contents(), std::string());
    text.Flush();
    COMPARE(file.contents(), std::string("Insérer é\r\n")); // as they are, accents and CR LF
    COMPARE(text.Pending(), std::size_t(0));
    text.Flush();
    COMPARE(file.contents(), std::string("Insérer é\r\n"));
}

void noHandleFailsWith105EveryTime()
{
    TTextFile text(TTextFile::NoHandle);
    COMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 105);
    COMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 105);
    COMPARE(text.Pending(), std::size_t(0));
}

// A handle that takes no write, and the error code that the system gives for it.
struct UnwritableRow
{
    const char *tag;
    TFileHandle (*open)(const ScratchFile &);
    int error;
};

TFileHandle readOnly(const ScratchFile &file)
{
    return openFile(file.path(), Access::Read);
}

const UnwritableRow unwritableRows[] = {
#ifdef _WIN32
    {"handle opened for reading", readOnly, ERROR_ACCESS_DENIED},
#else
    {"descriptor opened for reading", readOnly, EBADF},
    {"full device", [](const ScratchFile &) { return openFile("/dev/full", Access::Write); },
     ENOSPC},
#endif
};

void writeFailureGivesTheSystemsCode()
{
    forEachRow(unwritableRows, [](const UnwritableRow &r) {
        ScratchFile file;
        const OwnHandle handle(r.open(file));
        CHECK(handle.get() != TTextFile::NoHandle);
        TTextFile text(handle.get());
        COMPARE(ioError([&] { text.Write(std::string(128, 'x')); }), r.error);
        COMPARE(text.Pending(), std::size_t(0)); // what could not be delivered is dropped
        COMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 0); // buffered again
        COMPARE(ioError([&] { text.Flush(); }), r.error);
    });
}

void failedFlushOnDestructionIsSilent()
{
    forEachRow(unwritableRows, [](const UnwritableRow &r) {
        ScratchFile file;
        const OwnHandle handle(r.open(file));
        CHECK(handle.get() != TTextFile::NoHandle);
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
        // Here in this process, where a failure leaving the destructor would end the suite.
        TTextFile text(handle.get());
        WriteLn(text, "La liste est vide !");
        COMPARE(text.Pending(), Notice.size());
#else
        const Ending ending = runHelper(PendingLineMode, handle.get());
        COMPARE(ending.outcome, std::string("exit 0"));
        COMPARE(ending.output, std::string());
#endif
    });
}

#ifdef _WIN32

void deviceGetsEachLineAtOnce()
{
    const OwnHandle device(openFile(L"NUL", Access::Write));
    CHECK(device.get() != TTextFile::NoHandle);
    TTextFile text(device.get());
    WriteLn(text, "La liste est vide !");
    COMPARE(text.Pending(), std::size_t(0));
}

// The standard output is asked of the system at each opening, so that a write that found none
// is tried again at the next.
void standardOutputIsAskedForAtEachOpening()
{
    struct Restore
    {
        HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
        ~Restore() { SetStdHandle(STD_OUTPUT_HANDLE, saved); }
    } restore;
    ScratchFile file;
    TTextFile text(TTextFile::StandardOutput{});

    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    COMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 105);
    SetStdHandle(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE);
    COMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 105);
    COMPARE(text.Pending(), std::size_t(0));

    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(file.handle()));
    COMPARE(ioError([&] { WriteLn(text, "La liste est vide !"); }), 0);
    COMPARE(ioError([&] { text.Flush(); }), 0);
    COMPARE(file.contents(), Notice);
}

#endif

} // namespace

int main(int argc, char *argv[])
{
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    ThisProgram = argv[0];
    if (argc == 2 && std::string_view(argv[1]) == PendingLineMode)
        return pendingLineThenEnd();
#endif
    return runCases(argc, argv,
                    {
                        CASE(intToStr),
                        CASE(inOutErrorCarriesItsCode),
                        CASE(errorBoxText),
                        CASE(title),
                        CASE(firstFormIsTheMainFormAndTheFormsAreOwned),
                        CASE(formThatThrowsIsReportedAndNotKept),
                        CASE(escapedErrorGoesToOnException),
                        CASE(fileGetsWholeBuffers),
                        CASE(longWriteGoesOutInWholeBuffers),
                        CASE(flushWritesWhatWaits),
                        CASE(noHandleFailsWith105EveryTime),
                        CASE(writeFailureGivesTheSystemsCode),
                        CASE(failedFlushOnDestructionIsSilent),
#ifdef _WIN32
                        CASE(deviceGetsEachLineAtOnce),
                        CASE(standardOutputIsAskedForAtEachOpening),
#endif
                    });
}
