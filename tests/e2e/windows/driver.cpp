// listes_driver.exe: reads the windows of a Windows program back through the Win32 API for the
// end-to-end tests under Wine, and starts programs the way Windows' shell does.
//
//     listes_driver.exe COMMAND [ARGUMENT...]     one command, one answer, then the exit
//     listes_driver.exe serve                     commands on standard input, one a line
//
// In serve mode a command is a line of UTF-8 fields separated by tabs; each answer is one
// line of JSON on standard output, in ASCII (other characters as \u escapes). An answer is an
// object; a failed command answers {"error": "..."} and the driver goes on. Commands:
//
//   windows                       the visible top-level windows: hwnd, pid, exe, class, text
//   form PID                      the visible top-level window of process PID that is not a
//                                 message box, with its rectangles, state and children
//   box PID                       the message box (class #32770) of process PID, or null:
//                                 its caption, text (control 0xFFFF) and the text's window,
//                                 icon, owner, buttons
//   focus HWND                    the focus and the active window of HWND's thread
//   text HWND                     the text of a window (WM_GETTEXT, any length)
//   texts HWND                    the visible windows inside a window, at any depth, in Z
//                                 order: hwnd, class, id, text
//   extent HWND FACE POINTS WEIGHT
//                                 a window's place in its parent and its client area, and the
//                                 width and height that its text takes on one line in that
//                                 font (a dialog template's), and the face the system chose:
//                                 whether a label shows its text whole
//   items HWND                    the texts of a list view's items (their first column), in order
//   settext HWND TEXT             sends WM_SETTEXT to a window (an edit box then notifies its
//                                 parent of the change, as when the user types)
//   accessible HWND               what screen readers read of a window through the
//                                 accessibility interface (AccessibleObjectFromWindow): for its
//                                 client object and its window object, the name, role, state
//                                 and value, each null where the object gives none, with the
//                                 failing HRESULT beside it
//   click HWND [TIMES]            posts BM_CLICK to a button, once or TIMES times (does not
//                                 wait for its handler)
//   close HWND                    posts WM_CLOSE to a window
//   start [--maximized] [--minimized] [--no-stdout] [--stdout FILE] PROGRAM [ARGUMENT...]
//                                 starts a program; with --no-stdout it gets no standard
//                                 handles at all (STARTF_USESTDHANDLES with NULL handles),
//                                 with --stdout FILE that file, made afresh, as its standard
//                                 output, and the null device otherwise
//   wait PID MILLISECONDS         waits for a process started here to end: its exit code
//   kill PID                      ends a process started here
//   memory PID                    the working set of a process, in bytes
//   dpi                           the system's pixels per inch
//   screen                        the primary screen and its work area
//   quit                          ends serve mode
//
// Rectangles are [left, top, width, height] in physical pixels: the driver is DPI-aware.

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <psapi.h>

#include <nlohmann/json.hpp>

#include <cwchar>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "WideText.h"

namespace {

// How long a message sent to another program's window may take before the driver gives up:
// a window whose thread is stuck must not hang the driver.
constexpr UINT SendTimeoutMs = 5000;

// --- JSON output ------------------------------------------------------------------------------

// An answer: an object whose members keep the order they were set in.
using Json = nlohmann::ordered_json;

Json Rect(const RECT &r)
{
    return Json::array({r.left, r.top, r.right - r.left, r.bottom - r.top});
}

long long Handle(HWND hwnd)
{
    return static_cast<long long>(reinterpret_cast<INT_PTR>(hwnd));
}

void WriteLine(const std::string &line)
{
    const std::string data = line + "\n";
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    for (std::size_t done = 0; done < data.size(); done += written) {
        if (!WriteFile(out, data.data() + done, DWORD(data.size() - done), &written, nullptr))
            ExitProcess(3);
    }
}

// --- reading windows --------------------------------------------------------------------------

HWND ParseHandle(const std::wstring &text)
{
    wchar_t *end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 0);
    if (text.empty() || *end != L'\0')
        throw std::runtime_error("not a window handle");
    HWND hwnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(value));
    if (!IsWindow(hwnd))
        throw std::runtime_error("no such window");
    return hwnd;
}

DWORD ParseNumber(const std::wstring &text)
{
    wchar_t *end = nullptr;
    const unsigned long value = std::wcstoul(text.c_str(), &end, 0);
    if (text.empty() || *end != L'\0')
        throw std::runtime_error("not a number");
    return DWORD(value);
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// The text of a window of any process, of any length: WM_GETTEXT, which reaches an edit
// box's contents where GetWindowText, for another process's window, reads only its caption.
std::wstring TextOf(HWND hwnd)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, SendTimeoutMs,
                             &length))
        throw std::runtime_error("the window does not answer WM_GETTEXTLENGTH");
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, WPARAM(text.size()),
                             reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, SendTimeoutMs,
                             &copied))
        throw std::runtime_error("the window does not answer WM_GETTEXT");
    text.resize(size_t(copied));
    return text;
}

std::wstring ExeOf(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    std::wstring name;
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
        name = path;
        name = name.substr(name.find_last_of(L"\\/") + 1);
    }
    CloseHandle(process);
    return name;
}

RECT WindowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// The client area's place on screen and its size.
RECT ClientRect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// A child's window rectangle in its parent's client coordinates.
RECT RectInParent(HWND child)
{
    RECT r = WindowRect(child);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

DWORD ProcessOf(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

bool IsMessageBox(HWND hwnd)
{
    return ClassOf(hwnd) == L"#32770";
}

// The visible top-level windows of a process, message boxes or not.
std::vector<HWND> WindowsOf(DWORD pid, bool boxes)
{
    std::vector<HWND> found;
    for (HWND hwnd : TopLevelWindows()) {
        if (ProcessOf(hwnd) == pid && IsWindowVisible(hwnd) && IsMessageBox(hwnd) == boxes)
            found.push_back(hwnd);
    }
    return found;
}

Json Window(HWND hwnd)
{
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    return {{"hwnd", Handle(hwnd)},
            {"class", Narrow(ClassOf(hwnd))},
            {"id", GetDlgCtrlID(hwnd)},
            {"text", Narrow(TextOf(hwnd))},
            {"style", static_cast<DWORD>(style)},
            {"exstyle", static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE))},
            {"tabstop", (style & WS_TABSTOP) != 0},
            {"visible", IsWindowVisible(hwnd) != FALSE},
            {"enabled", IsWindowEnabled(hwnd) != FALSE}};
}

void Focus(Json &json, HWND hwnd)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info))
        throw std::runtime_error("GetGUIThreadInfo failed");
    json["focus"] = Handle(info.hwndFocus);
    json["focus_id"] = info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0;
    json["active"] = Handle(info.hwndActive);
    json["foreground"] = Handle(GetForegroundWindow());
}

void Form(Json &json, DWORD pid)
{
    const std::vector<HWND> forms = WindowsOf(pid, false);
    if (forms.size() != 1) {
        json["form"] = nullptr;
        json["count"] = forms.size();
        return;
    }
    HWND hwnd = forms[0];
    Json form = Window(hwnd);
    form["rect"] = Rect(WindowRect(hwnd));
    form["client"] = Rect(ClientRect(hwnd));
    form["maximized"] = IsZoomed(hwnd) != FALSE;
    form["minimized"] = IsIconic(hwnd) != FALSE;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    form["show"] = placement.showCmd;
    form["normal"] = Rect(placement.rcNormalPosition);
    Focus(form, hwnd);
    // The children in Z order, which is the order of their creation and the dialog manager's
    // tab order.
    Json children = Json::array();
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Json window = Window(child);
        window["rect"] = Rect(RectInParent(child));
        window["screen"] = Rect(WindowRect(child));
        children.push_back(std::move(window));
    }
    form["children"] = std::move(children);
    json["form"] = std::move(form);
}

void Box(Json &json, DWORD pid)
{
    const std::vector<HWND> boxes = WindowsOf(pid, true);
    if (boxes.empty()) {
        json["box"] = nullptr;
        return;
    }
    HWND hwnd = boxes[0];
    HWND owner = GetWindow(hwnd, GW_OWNER);
    Json box = {{"hwnd", Handle(hwnd)}, {"caption", Narrow(TextOf(hwnd))}};
    HWND message = GetDlgItem(hwnd, 0xFFFF);
    if (message) {
        box["text"] = Narrow(TextOf(message));
        box["text_hwnd"] = Handle(message);
    } else {
        box["text"] = nullptr;
    }
    // The icon: control 0x14 in Windows' message box, 0x440 (stc1) in Wine's.
    HWND icon = nullptr;
    for (int id : {0x14, 0x440}) {
        if (!icon)
            icon = GetDlgItem(hwnd, id);
    }
    box["icon"] = icon != nullptr && IsWindowVisible(icon);
    if (icon) {
        box["icon_id"] = GetDlgCtrlID(icon);
        box["icon_rect"] = Rect(WindowRect(icon));
    }
    box["rect"] = Rect(WindowRect(hwnd));
    box["client"] = Rect(ClientRect(hwnd));
    box["owner"] = Handle(owner);
    box["owner_enabled"] = owner != nullptr && IsWindowEnabled(owner);
    box["count"] = boxes.size();
    Focus(box, hwnd);
    Json buttons = Json::array();
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == L"Button") {
            buttons.push_back({{"hwnd", Handle(child)},
                               {"id", GetDlgCtrlID(child)},
                               {"text", Narrow(TextOf(child))},
                               {"screen", Rect(WindowRect(child))}});
        }
    }
    box["buttons"] = std::move(buttons);
    json["box"] = std::move(box);
}

// --- the accessibility interface -------------------------------------------------------------

std::wstring FromBstr(BSTR text)
{
    std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return result;
}

// A property that the object does not give: null, and the HRESULT of the call beside it.
void Missing(Json &json, const std::string &key, HRESULT result)
{
    json[key] = nullptr;
    json[key + "_hr"] = static_cast<unsigned long>(result);
}

// One text property of an accessible object: its value, or null and the HRESULT of the call
// that gave none (S_FALSE: the object has none).
void TextProperty(Json &json, const char *key,
                  HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR *),
                  IAccessible *object)
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = (object->*get)(self, &text);
    if (result == S_OK && text != nullptr) {
        json[key] = Narrow(FromBstr(text));
        return;
    }
    SysFreeString(text);
    Missing(json, key, result);
}

// A number property (role, state): its value, or null and the HRESULT.
void NumberProperty(Json &json, const char *key,
                    HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT *),
                    IAccessible *object)
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT value{};
    const HRESULT result = (object->*get)(self, &value);
    if (result == S_OK && value.vt == VT_I4) {
        json[key] = value.lVal;
        return;
    }
    VariantClear(&value);
    Missing(json, key, result);
}

void AccessibleObject(Json &json, const char *key, HWND hwnd, LONG id)
{
    IAccessible *object = nullptr;
    const HRESULT result = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(id), IID_IAccessible,
                                                      reinterpret_cast<void **>(&object));
    if (FAILED(result) || object == nullptr) {
        Missing(json, key, result);
        return;
    }
    Json properties = Json::object();
    TextProperty(properties, "name", &IAccessible::get_accName, object);
    NumberProperty(properties, "role", &IAccessible::get_accRole, object);
    NumberProperty(properties, "state", &IAccessible::get_accState, object);
    TextProperty(properties, "value", &IAccessible::get_accValue, object);
    object->Release();
    json[key] = std::move(properties);
}

void Accessible(Json &json, HWND hwnd)
{
    AccessibleObject(json, "client", hwnd, OBJID_CLIENT);
    AccessibleObject(json, "window", hwnd, OBJID_WINDOW);
}

// --- starting programs ------------------------------------------------------------------------

std::map<DWORD, HANDLE> started; // processes started here, by id, for their exit code

std::wstring QuoteArgument(const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

void Start(Json &json, const std::vector<std::wstring> &args)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Never the driver's own handles: its standard output carries its answers. By default the
    // null device, so that a program that writes has somewhere to write to.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE null =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);
    if (null == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open NUL");
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
    HANDLE output = INVALID_HANDLE_VALUE;
    std::size_t i = 1;
    for (; i < args.size() && args[i].rfind(L"--", 0) == 0; ++i) {
        if (args[i] == L"--maximized") {
            startup.dwFlags |= STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_SHOWMAXIMIZED;
        } else if (args[i] == L"--minimized") {
            startup.dwFlags |= STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_SHOWMINIMIZED;
        } else if (args[i] == L"--no-stdout") {
            // What a program started from the desktop has: no standard handles.
            startup.hStdInput = startup.hStdOutput = startup.hStdError = nullptr;
        } else if (args[i] == L"--stdout" && i + 1 < args.size()) {
            ++i;
            if (output != INVALID_HANDLE_VALUE)
                CloseHandle(output);
            output = CreateFileW(args[i].c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (output == INVALID_HANDLE_VALUE) {
                CloseHandle(null);
                throw std::runtime_error("cannot open the file for --stdout");
            }
            startup.hStdOutput = output;
        } else {
            CloseHandle(null);
            if (output != INVALID_HANDLE_VALUE)
                CloseHandle(output);
            throw std::runtime_error("unknown option of start");
        }
    }
    if (i >= args.size()) {
        CloseHandle(null);
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
        throw std::runtime_error("start: no program");
    }
    std::wstring commandLine;
    for (std::size_t j = i; j < args.size(); ++j)
        commandLine += (j > i ? L" " : L"") + QuoteArgument(args[j]);
    PROCESS_INFORMATION process{};
    const BOOL created = CreateProcessW(args[i].c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    const DWORD error = GetLastError();
    CloseHandle(null);
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (!created)
        throw std::runtime_error("CreateProcessW failed with error " + std::to_string(error));
    CloseHandle(process.hThread);
    started[process.dwProcessId] = process.hProcess;
    json["pid"] = process.dwProcessId;
}

void Wait(Json &json, DWORD pid, DWORD milliseconds)
{
    const auto found = started.find(pid);
    if (found == started.end())
        throw std::runtime_error("no process of that id was started here");
    if (WaitForSingleObject(found->second, milliseconds) != WAIT_OBJECT_0) {
        json["exited"] = false;
        return;
    }
    DWORD code = 0;
    GetExitCodeProcess(found->second, &code);
    CloseHandle(found->second);
    started.erase(found);
    json["exited"] = true;
    json["code"] = code;
}

void Kill(Json &json, DWORD pid)
{
    const auto found = started.find(pid);
    if (found == started.end())
        throw std::runtime_error("no process of that id was started here");
    json["killed"] = TerminateProcess(found->second, 1) != FALSE;
    WaitForSingleObject(found->second, SendTimeoutMs);
    CloseHandle(found->second);
    started.erase(found);
}

void Memory(Json &json, DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        throw std::runtime_error("cannot open the process");
    PROCESS_MEMORY_COUNTERS counters{};
    const BOOL read = GetProcessMemoryInfo(process, &counters, sizeof counters);
    CloseHandle(process);
    if (!read)
        throw std::runtime_error("GetProcessMemoryInfo failed");
    json["working_set"] = counters.WorkingSetSize;
}

// A window's place in its parent, its client area, and the size of its text on one line in the
// font FACE of POINTS points and WEIGHT at the system's pixels per inch, made as the dialog
// manager makes a dialog template's font. (Another process's font handle is of no use here,
// and Wine does not even pass WM_GETFONT between processes: the caller names the font.)
void Extent(Json &json, HWND hwnd, const std::wstring &face, DWORD points, DWORD weight)
{
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(-MulDiv(int(points), GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0,
                             int(weight), FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY,
                             FF_DONTCARE, face.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    const std::wstring text = TextOf(hwnd);
    SIZE size{};
    const BOOL measured = GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    wchar_t chosen[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, chosen);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    if (!measured)
        throw std::runtime_error("GetTextExtentPoint32 failed");
    RECT client{};
    GetClientRect(hwnd, &client);
    json["rect"] = Rect(RectInParent(hwnd));
    json["client"] = Rect(client);
    json["text"] = Narrow(text);
    json["font"] = Narrow(chosen);
    json["text_width"] = size.cx;
    json["text_height"] = size.cy;
}

// The texts of a list view's items, of any process, each with its width in the list's font,
// and the width of the first column: LVM_GETITEMTEXT writes into the memory of the list view's
// process, so the driver lends it an LVITEM and a buffer there and reads the text back.
void Items(Json &json, HWND list)
{
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, SendTimeoutMs, &count))
        throw std::runtime_error("the window does not answer LVM_GETITEMCOUNT");
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 ProcessOf(list));
    if (!process)
        throw std::runtime_error("cannot open the list view's process");
    constexpr int Chars = 4096;
    const SIZE_T size = sizeof(LVITEMW) + Chars * sizeof(wchar_t);
    auto *lent = static_cast<BYTE *>(
        VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::vector<std::wstring> texts;
    std::vector<long long> widths;
    const char *failure = lent ? nullptr : "cannot lend memory to the list view's process";
    for (DWORD_PTR i = 0; !failure && i < count; ++i) {
        LVITEMW item{};
        item.cchTextMax = Chars;
        item.pszText = reinterpret_cast<LPWSTR>(lent + sizeof(LVITEMW));
        DWORD_PTR length = 0;
        std::wstring text(Chars, L'\0');
        if (!WriteProcessMemory(process, lent, &item, sizeof item, nullptr) ||
            !SendMessageTimeoutW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(lent),
                                 SMTO_ABORTIFHUNG, SendTimeoutMs, &length) ||
            length >= Chars ||
            !ReadProcessMemory(process, item.pszText, text.data(), length * sizeof(wchar_t),
                               nullptr)) {
            failure = "cannot read an item of the list view";
        } else {
            text.resize(length);
            texts.push_back(text);
            DWORD_PTR width = 0;
            SendMessageTimeoutW(list, LVM_GETSTRINGWIDTHW, 0,
                                reinterpret_cast<LPARAM>(item.pszText), SMTO_ABORTIFHUNG,
                                SendTimeoutMs, &width);
            widths.push_back(static_cast<long long>(width));
        }
    }
    DWORD_PTR column = 0;
    SendMessageTimeoutW(list, LVM_GETCOLUMNWIDTH, 0, 0, SMTO_ABORTIFHUNG, SendTimeoutMs, &column);
    if (lent)
        VirtualFreeEx(process, lent, 0, MEM_RELEASE);
    CloseHandle(process);
    if (failure)
        throw std::runtime_error(failure);
    Json items = Json::array();
    for (const std::wstring &text : texts)
        items.push_back(Narrow(text));
    json["items"] = std::move(items);
    json["widths"] = widths;
    json["column"] = static_cast<long long>(column);
}

// --- commands ---------------------------------------------------------------------------------

void Need(const std::vector<std::wstring> &args, std::size_t count)
{
    if (args.size() != count + 1)
        throw std::runtime_error("wrong number of arguments");
}

// Runs one command; false for quit.
bool Run(const std::vector<std::wstring> &args)
{
    Json json = Json::object();
    try {
        if (args.empty())
            throw std::runtime_error("no command");
        const std::wstring &command = args[0];
        if (command == L"quit") {
            return false;
        } else if (command == L"windows") {
            Need(args, 0);
            Json windows = Json::array();
            for (HWND hwnd : TopLevelWindows()) {
                if (!IsWindowVisible(hwnd))
                    continue;
                const DWORD pid = ProcessOf(hwnd);
                windows.push_back({{"hwnd", Handle(hwnd)},
                                   {"pid", pid},
                                   {"exe", Narrow(ExeOf(pid))},
                                   {"class", Narrow(ClassOf(hwnd))},
                                   {"text", Narrow(TextOf(hwnd))}});
            }
            json["windows"] = std::move(windows);
        } else if (command == L"form") {
            Need(args, 1);
            Form(json, ParseNumber(args[1]));
        } else if (command == L"box") {
            Need(args, 1);
            Box(json, ParseNumber(args[1]));
        } else if (command == L"focus") {
            Need(args, 1);
            Focus(json, ParseHandle(args[1]));
        } else if (command == L"text") {
            Need(args, 1);
            json["text"] = Narrow(TextOf(ParseHandle(args[1])));
        } else if (command == L"texts") {
            Need(args, 1);
            Json texts = Json::array();
            EnumChildWindows(
                ParseHandle(args[1]),
                [](HWND child, LPARAM param) -> BOOL {
                    if (IsWindowVisible(child)) {
                        reinterpret_cast<Json *>(param)->push_back(
                            {{"hwnd", Handle(child)},
                             {"class", Narrow(ClassOf(child))},
                             {"id", GetDlgCtrlID(child)},
                             {"text", Narrow(TextOf(child))}});
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&texts));
            json["texts"] = std::move(texts);
        } else if (command == L"extent") {
            Need(args, 4);
            Extent(json, ParseHandle(args[1]), args[2], ParseNumber(args[3]), ParseNumber(args[4]));
        } else if (command == L"items") {
            Need(args, 1);
            Items(json, ParseHandle(args[1]));
        } else if (command == L"settext") {
            Need(args, 2);
            json["set"] = SendMessageW(ParseHandle(args[1]), WM_SETTEXT, 0,
                                       reinterpret_cast<LPARAM>(args[2].c_str())) != FALSE;
        } else if (command == L"accessible") {
            Need(args, 1);
            Accessible(json, ParseHandle(args[1]));
        } else if (command == L"click") {
            if (args.size() != 2 && args.size() != 3)
                throw std::runtime_error("wrong number of arguments");
            // Posted, not sent: a click that brings up a modal box would block SendMessage
            // until the box is closed.
            HWND button = ParseHandle(args[1]);
            const DWORD times = args.size() == 3 ? ParseNumber(args[2]) : 1;
            DWORD posted = 0;
            while (posted < times && PostMessageW(button, BM_CLICK, 0, 0))
                ++posted;
            json["posted"] = posted;
        } else if (command == L"close") {
            Need(args, 1);
            json["posted"] = PostMessageW(ParseHandle(args[1]), WM_CLOSE, 0, 0) != FALSE;
        } else if (command == L"start") {
            Start(json, args);
        } else if (command == L"kill") {
            Need(args, 1);
            Kill(json, ParseNumber(args[1]));
        } else if (command == L"memory") {
            Need(args, 1);
            Memory(json, ParseNumber(args[1]));
        } else if (command == L"wait") {
            Need(args, 2);
            Wait(json, ParseNumber(args[1]), ParseNumber(args[2]));
        } else if (command == L"screen") {
            Need(args, 0);
            RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            json["screen"] = Rect(screen);
            json["work_area"] = Rect(work);
        } else if (command == L"dpi") {
            Need(args, 0);
            HDC screen = GetDC(nullptr);
            json["dpi"] = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
        } else {
            throw std::runtime_error("unknown command");
        }
    } catch (const std::exception &e) {
        json = {{"error", e.what()}};
    }
    // In ASCII, other characters as \u escapes; text that is not UTF-16 as U+FFFD.
    WriteLine(json.dump(-1, ' ', true, Json::error_handler_t::replace));
    return true;
}

// Reads one line of standard input; false at its end.
bool ReadLine(std::string &line)
{
    line.clear();
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char c;
    DWORD read = 0;
    while (ReadFile(in, &c, 1, &read, nullptr) && read == 1) {
        if (c == '\n')
            return true;
        if (c != '\r')
            line += c;
    }
    return !line.empty();
}

std::vector<std::wstring> Fields(const std::string &line)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(Widen(line.substr(start, tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // Physical pixels, whatever the screen's density.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // The accessibility interface reaches other programs' objects through COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == L"serve") {
        std::string line;
        while (ReadLine(line)) {
            if (!line.empty() && !Run(Fields(line)))
                break;
        }
        return 0;
    }
    Run(args);
    return 0;
}
