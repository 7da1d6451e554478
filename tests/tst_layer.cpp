// The layer's parts that are the same with every toolkit: numbers as text, the error box's text,
// the title from the program's name, the application object's forms and error reports, and the
// text stream on the files and pipes of the system.

#include "AppUtils.h"
#include "Application.h"
#include "Forms.h"
#include "IoError.h"
#include "SysUtils.h"
#include "SystemFiles.h"
#include "TextOut.h"
#include "Texts.h"

#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The system's side: handles of files opened by path, and pipes, as the system gives them.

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

// Both ends of an anonymous pipe, or NoHandle twice.
std::array<TFileHandle, 2> openPipe()
{
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, 0))
        return {TTextFile::NoHandle, TTextFile::NoHandle};
    return {reinterpret_cast<TFileHandle>(read), reinterpret_cast<TFileHandle>(write)};
}

// What waits in the pipe, without waiting for more.
std::string readAvailable(TFileHandle handle)
{
    DWORD available = 0;
    if (!PeekNamedPipe(reinterpret_cast<HANDLE>(handle), nullptr, 0, nullptr, &available,
                       nullptr) ||
        available == 0)
        return {};
    std::string text(available, '\0');
    DWORD got = 0;
    ReadFile(reinterpret_cast<HANDLE>(handle), text.data(), available, &got, nullptr);
    text.resize(got);
    return text;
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

std::array<TFileHandle, 2> openPipe()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {TTextFile::NoHandle, TTextFile::NoHandle};
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return {fds[0], fds[1]};
}

std::string readAvailable(TFileHandle handle)
{
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = read(static_cast<int>(handle), chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

#endif

// A handle of ours, closed when it goes.
class OwnHandle
{
public:
    explicit OwnHandle(TFileHandle handle = TTextFile::NoHandle) : FHandle(handle) {}
    ~OwnHandle() { reset(); }
    OwnHandle(const OwnHandle &) = delete;
    OwnHandle &operator=(const OwnHandle &) = delete;
    TFileHandle get() const { return FHandle; }
    void reset(TFileHandle handle = TTextFile::NoHandle)
    {
        if (FHandle != TTextFile::NoHandle)
            closeFile(FHandle);
        FHandle = handle;
    }

private:
    TFileHandle FHandle;
};

// Where a text file writes in a test, and every byte that reached it so far.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual TFileHandle handle() const = 0;
    virtual std::string contents() = 0;
};

// A new empty file in the temporary folder, open for writing; removed when it goes.
class ScratchFile : public Sink
{
public:
    ScratchFile()
        : FPath(fs::temp_directory_path() /
                ("tst_layer-" + std::to_string(processId()) + "-" + std::to_string(++count))),
          FHandle(openFile(FPath, Access::Write, true))
    {
    }
    ~ScratchFile() override
    {
        FHandle.reset();
        std::error_code ignored;
        fs::remove(FPath, ignored);
    }

    TFileHandle handle() const override { return FHandle.get(); }
    const fs::path &path() const { return FPath; }
    std::string contents() override
    {
        std::ifstream in(FPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static inline int count = 0;
    fs::path FPath;
    OwnHandle FHandle;
};

// A pipe, written at one end and read back here at the other.
class Pipe : public Sink
{
public:
    Pipe()
    {
        const auto [read, write] = openPipe();
        FRead.reset(read);
        FWrite.reset(write);
    }
    TFileHandle handle() const override { return FWrite.get(); }
    std::string contents() override { return FSeen += readAvailable(FRead.get()); }
    // Its reading end closed, so that a write there breaks.
    void closeRead() { FRead.reset(); }

private:
    OwnHandle FRead;
    OwnHandle FWrite;
    std::string FSeen;
};

std::unique_ptr<Sink> newScratchFile()
{
    return std::make_unique<ScratchFile>();
}

std::unique_ptr<Sink> newPipe()
{
    return std::make_unique<Pipe>();
}

} // namespace

// Numbers and errors.

TEST_CASE("IntToStr writes the digits with a minus sign and no grouping")
{
    const struct
    {
        std::string tag;
        std::int32_t value;
        std::string text;
    } rows[] = {
        {"zero", 0, "0"},
        {"no grouping", 1234567, "1234567"},
        {"minus sign", -746, "-746"},
        {"smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {"largest", std::numeric_limits<std::int32_t>::max(), "2147483647"},
    };
    for (const auto &r : rows) {
        CAPTURE(r.tag);
        CHECK(IntToStr(r.value) == r.text);
    }
}

TEST_CASE("EInOutError carries its code")
{
    try {
        throw EInOutError(105);
    } catch (const Exception &e) {
        CHECK(e.Message() == "Erreur E/S 105");
        CHECK(dynamic_cast<const EInOutError &>(e).ErrorCode() == 105);
    }
}

// The error box and the title.

struct TextRow
{
    std::string tag;
    std::string input;
    std::string output;
};

TEST_CASE("the error box's text ends with a period after a letter or a digit")
{
    const TextRow rows[] = {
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
    for (const TextRow &r : rows) {
        CAPTURE(r.tag);
        CHECK(ErrorBoxText(r.input) == r.output);
    }
}

TEST_CASE("the title is the program's name without folder or extension, capitalised")
{
    const TextRow rows[] = {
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
    for (const TextRow &r : rows) {
        CAPTURE(r.tag);
        CHECK(ExeNameToTitle(r.input) == r.output);
    }
}

// The application object: its forms and the errors it reports.

namespace {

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

} // namespace

TEST_CASE("the first form is the main form, and the forms are owned")
{
    {
        TestApplication test;
        CHECK(Application == &test.application);
        CHECK(test.application.MainFormOrNull() == nullptr);
        CountedForm *first = nullptr;
        CountedForm *second = nullptr;
        test.application.CreateForm(first);
        test.application.CreateForm(second);
        REQUIRE(first != nullptr);
        REQUIRE(second != nullptr);
        CHECK(first != second);
        CHECK(test.application.MainFormOrNull() == first);
        CHECK(test.application.MainForm() == nullptr); // not a TForm
        CHECK(CountedForm::alive == 2);
    }
    CHECK(CountedForm::alive == 0);
    CHECK(Application == nullptr);

    TFormList forms;
    std::vector<std::string> refused;
    addForm<CountedForm>(forms, refused);
    forms.Clear();
    CHECK(CountedForm::alive == 0);
    CHECK(forms.Main() == nullptr);
    CountedForm *next = addForm<CountedForm>(forms, refused);
    CHECK(forms.Main() == next);
}

TEST_CASE("a form that throws is reported and not kept")
{
    TFormList forms;
    std::vector<std::string> refused;
    CHECK(addForm<RefusedForm>(forms, refused) == nullptr);
    REQUIRE(refused.size() == 1);
    CHECK(refused[0] == "Fenêtre refusée");
    CHECK(forms.Main() == nullptr);

    CountedForm *made = addForm<CountedForm>(forms, refused);
    CHECK(forms.Main() == made);
    CHECK(refused.size() == 1);
}

// Without OnException the error box shows it: tst_errordisplay and the end-to-end suites.
TEST_CASE("an escaped error goes to OnException with its sender")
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
    CHECK(seenSender == &sender);
    REQUIRE(seen.size() == 1);
    CHECK(seen[0] == "La liste est vide");
    test.application.HandleException(nullptr, Exception("Indice hors limite"));
    CHECK(seenSender == nullptr);
    REQUIRE(seen.size() == 2);
    CHECK(seen[1] == "Indice hors limite");
}

// The text stream on the files and pipes of the system.

TEST_CASE("a file or a pipe gets whole buffers of 128 bytes, and the rest when it goes")
{
    const struct
    {
        std::string tag;
        std::unique_ptr<Sink> (*make)();
    } rows[] = {{"file", newScratchFile}, {"pipe", newPipe}};
    for (const auto &r : rows) {
        CAPTURE(r.tag);
        const auto sink = r.make();
        REQUIRE(sink->handle() != TTextFile::NoHandle);
        {
            TTextFile text(sink->handle());
            for (int i = 0; i < 6; ++i)
                WriteLn(text, NoticeText);
            CHECK(sink->contents() == ""); // 126 bytes wait in the buffer
            WriteLn(text, NoticeText);
            CHECK(sink->contents().size() == OutputBufferSize);
            CHECK(text.Pending() == 19);
        }
        std::string seven;
        for (int i = 0; i < 7; ++i)
            seven += Notice;
        CHECK(sink->contents() == seven);
    }
}

TEST_CASE("a long write goes out in whole buffers")
{
    ScratchFile file;
    TTextFile text(file.handle());
    const std::string line(300, 'x');
    text.Write(line);
    CHECK(file.contents() == line.substr(0, 256));
    CHECK(text.Pending() == 44);
}

TEST_CASE("Flush writes what waits, as it is, accents and CR LF")
{
    ScratchFile file;
    TTextFile text(file.handle());
    WriteLn(text, "Insérer é");
    CHECK(file.contents() == "");
    text.Flush();
    CHECK(file.contents() == "Insérer é\r\n");
    CHECK(text.Pending() == 0);
    text.Flush();
    CHECK(file.contents() == "Insérer é\r\n");
}

TEST_CASE("a file without a handle fails with 105 every time")
{
    TTextFile text(TTextFile::NoHandle);
    CHECK(ioError([&] { WriteLn(text, NoticeText); }) == 105);
    CHECK(ioError([&] { WriteLn(text, NoticeText); }) == 105);
    CHECK(text.Pending() == 0);
}

namespace {

// A handle that takes no write, and the error code that the system gives for it.
struct UnwritableRow
{
    std::string tag;
    TFileHandle (*open)(Sink &); // a handle of its own, or the sink's
    int error;
    bool own = true;
};

TFileHandle readOnly(Sink &file)
{
    return openFile(static_cast<ScratchFile &>(file).path(), Access::Read);
}

const UnwritableRow unwritableRows[] = {
#ifdef _WIN32
    {"handle opened for reading", readOnly, ERROR_ACCESS_DENIED},
#else
    {"descriptor opened for reading", readOnly, EBADF},
    {"full device", [](Sink &) { return openFile("/dev/full", Access::Write); }, ENOSPC},
#ifndef __EMSCRIPTEN__
    {"pipe whose reading end is closed",
     [](Sink &pipe) {
         static_cast<Pipe &>(pipe).closeRead();
         return pipe.handle();
     },
     EPIPE, false},
#endif
#endif
};

// The sink that row opens its handle on.
std::unique_ptr<Sink> sinkFor(const UnwritableRow &row)
{
    return row.own ? newScratchFile() : newPipe();
}

} // namespace

TEST_CASE("a write that fails gives the system's code and drops what it could not deliver")
{
    ClaimStandardHandles(); // as the program starts: a broken pipe is an error, not a signal
    for (const UnwritableRow &r : unwritableRows) {
        CAPTURE(r.tag);
        const auto sink = sinkFor(r);
        OwnHandle own;
        const TFileHandle handle = r.open(*sink);
        if (r.own)
            own.reset(handle);
        REQUIRE(handle != TTextFile::NoHandle);
        TTextFile text(handle);
        for (int i = 0; i < 6; ++i)
            WriteLn(text, NoticeText); // still in the buffer
        CHECK(ioError([&] { WriteLn(text, NoticeText); }) == r.error);
        CHECK(text.Pending() == 0); // what could not be delivered is dropped
        CHECK(ioError([&] { WriteLn(text, NoticeText); }) == 0); // buffered again
        CHECK(ioError([&] { text.Flush(); }) == r.error);
    }
}

// A failure leaving the destructor would end this suite; at the end of a process, with the
// standard output on a full device, tst_textout.
TEST_CASE("a file that fails to flush as it goes says nothing")
{
    ClaimStandardHandles();
    for (const UnwritableRow &r : unwritableRows) {
        CAPTURE(r.tag);
        const auto sink = sinkFor(r);
        OwnHandle own;
        const TFileHandle handle = r.open(*sink);
        if (r.own)
            own.reset(handle);
        REQUIRE(handle != TTextFile::NoHandle);
        TTextFile text(handle);
        WriteLn(text, NoticeText);
        CHECK(text.Pending() == 21);
    }
}

#ifdef _WIN32

TEST_CASE("a device gets each line at once")
{
    const OwnHandle device(openFile(L"NUL", Access::Write));
    REQUIRE(device.get() != TTextFile::NoHandle);
    TTextFile text(device.get());
    WriteLn(text, NoticeText);
    CHECK(text.Pending() == 0);
}

// The standard output is asked of the system at each opening, so that a write that found none
// is tried again at the next.
TEST_CASE("the standard output is asked for at each opening")
{
    struct Restore
    {
        HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
        ~Restore() { SetStdHandle(STD_OUTPUT_HANDLE, saved); }
    } restore;
    ScratchFile file;
    TTextFile text(TTextFile::StandardOutput{});

    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    CHECK(ioError([&] { WriteLn(text, NoticeText); }) == 105);
    SetStdHandle(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE);
    CHECK(ioError([&] { WriteLn(text, NoticeText); }) == 105);
    CHECK(text.Pending() == 0);

    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(file.handle()));
    CHECK(ioError([&] { WriteLn(text, NoticeText); }) == 0);
    CHECK(ioError([&] { text.Flush(); }) == 0);
    CHECK(file.contents() == Notice);
}

#endif
