/*
 * Implements forms as top-level windows and the application as their message loop. Each window
 * carries a pointer to its TForm, through which the window procedure hands messages to
 * HandleMessage inside the guard. Rectangles and font sizes come in for 96 dots per inch and are
 * scaled by the form's Dpi, which changes when the window moves to another monitor. Controls are
 * found again by an id that encodes their place in the form's list, so the list's order must hold
 * while the window lives.
 */
#include "Forms.h"

#include "Native.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "WideText.h"

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr wchar_t FormClassName[] = L"TForm";
// Ids of the controls start above those that the dialog manager sends for Enter and Escape.
constexpr int FirstControlId = 100;

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

// The show command the process was started with, as a shortcut or a parent gives it.
int StartupShowCommand()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // wShowWindow has a meaning only when the flag is set.
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

unsigned ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

// A regular font of the face and size in points at dpi, by its characters' height. Where the
// face is missing, the system maps the name to its substitute.
HFONT CreateFormFont(const std::wstring &face, int points, unsigned dpi)
{
    // The minus sign asks for a character height; a positive value would be taken as the height of
    // the whole cell, internal leading included.
    return CreateFontW(-FontHeight(points, static_cast<int>(dpi)), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

} // namespace

// The window class of every form, and its window procedure.
class TFormWindowClass
{
public:
    static void Register()
    {
        WNDCLASSEXW windowClass{};
        if (GetClassInfoExW(Instance(), FormClassName, &windowClass))
            return;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = Instance();
        windowClass.hIcon = LoadIconW(Instance(), L"MAINICON");
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour stands in for a brush as its index plus one.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = FormClassName;
        if (!RegisterClassExW(&windowClass))
            throw Exception("Classe de fenêtre refusée : erreur " + std::to_string(GetLastError()));
    }

private:
    // The TForm pointer given to CreateWindowExW arrives with WM_NCCREATE and is kept in the
    // window's user data. Messages sent before that one find null there and get the default
    // handling. Handle is set here too, since HandleMessage already needs it while CreateWindowExW
    // is still running.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        TForm *form = nullptr;
        if (message == WM_NCCREATE) {
            form = static_cast<TForm *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
            form->Native().Handle = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        } else {
            form = reinterpret_cast<TForm *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        }
        if (form == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        // Stays 0 for the system if HandleMessage throws and the guard returns.
        LRESULT result = 0;
        GuardedCall(form,
                    [&] { result = form->Native().HandleMessage(*form, message, wParam, lParam); });
        return result;
    }
};

TForm::TForm() : FImpl(std::make_unique<Impl>())
{
    TFormWindowClass::Register();
    FImpl->Dpi = ScreenDpi();
    CreateWindowExW(0, FormClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(),
                    this);
    // Procedure has set Handle by now. If creation failed after that, WM_NCDESTROY has set it back
    // to null, so this one test covers both cases.
    if (FImpl->Handle == nullptr)
        throw Exception("Fenêtre refusée : erreur " + std::to_string(GetLastError()));
}

TForm::~TForm()
{
    // Handle is null when the window was already closed. Otherwise the pointer is taken out of the
    // window first, so the messages of its destruction no longer reach this half-destroyed form,
    // and no quit message is posted from here. The font goes last, after the windows that draw
    // with it.
    if (FImpl->Handle != nullptr) {
        SetWindowLongPtrW(FImpl->Handle, GWLP_USERDATA, 0);
        DestroyWindow(FImpl->Handle);
    }
    FImpl->Controls.clear();
    DeleteObject(FImpl->Font);
}

// Windows has no use for the layout's name of the form.
void TForm::SetName(std::string_view) {}

void TForm::SetCaption(std::string_view caption)
{
    SetWindowTextW(FImpl->Handle, Widen(caption).c_str());
}

void TForm::SetFont(const TFont &font)
{
    // Face and size are kept so that Rescale can make the font anew at another resolution.
    FImpl->FontFace = Widen(font.Name);
    FImpl->FontSize = font.Size;
    FImpl->Rescale(FImpl->Dpi);
}

void TForm::SetBounds(const TBounds &bounds)
{
    const int left = FImpl->Scale(bounds.Left);
    const int top = FImpl->Scale(bounds.Top);
    RECT place{left, top, left + FImpl->Scale(bounds.Width), top + FImpl->Scale(bounds.Height)};
    // A window that the scaled place would leave partly off its monitor's work area moves
    // onto it, its top-left corner first.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT &work = monitor.rcWork;
        // With a work area from 0 to 700, a window from 150 to 750 gives max(-150, -50) and moves
        // left by 50. One from 150 to 1050 is too wide: max(-150, -350) moves it by 150 only, so
        // its left edge shows and its right edge sticks out.
        const LONG dx = std::max(work.left - place.left, std::min(0L, work.right - place.right));
        const LONG dy = std::max(work.top - place.top, std::min(0L, work.bottom - place.bottom));
        OffsetRect(&place, dx, dy);
    }
    SetWindowPos(FImpl->Handle, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::Impl::Scale(int value) const
{
    // MulDiv rounds to the nearest: 7 at 120 dots per inch is 8.75 and gives 9.
    return MulDiv(value, static_cast<int>(Dpi), 96);
}

int TForm::Impl::NextControlId() const
{
    // The id is 100 plus the index that the control will have: with two controls present, the next
    // gets 102 and index 2. It must join the list before another id is asked for.
    return FirstControlId + static_cast<int>(Controls.size());
}

void TForm::Impl::Show()
{
    // Chosen before the window is shown, because showing it brings the WM_SETFOCUS that reads
    // Focus.
    if (Focus == nullptr) {
        for (const auto &control : Controls) {
            if (GetWindowLongPtrW(control->Native().Handle, GWL_STYLE) & WS_TABSTOP) {
                Focus = control->Native().Handle;
                break;
            }
        }
    }
    ShowWindow(Handle, StartupShowCommand());
    UpdateWindow(Handle);
}

void TForm::Impl::Rescale(unsigned dpi)
{
    Dpi = dpi;
    // The previous font is deleted only after the controls have rescaled, so none is left drawing
    // with a deleted one. While no size is set, Font stays as it is and nothing is deleted.
    HFONT previous = Font;
    if (FontSize > 0)
        Font = CreateFormFont(FontFace, FontSize, dpi);
    for (const auto &control : Controls)
        control->Native().Rescale();
    if (previous != Font)
        DeleteObject(previous);
}

LRESULT TForm::Impl::HandleMessage(TForm &form, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            // Reverses NextControlId. An id below 100 wraps to a huge index, and the test on the
            // id itself also keeps it out.
            const auto index = static_cast<std::size_t>(LOWORD(wParam) - FirstControlId);
            if (LOWORD(wParam) >= FirstControlId && index < Controls.size())
                if (auto *button = dynamic_cast<TButton *>(Controls[index].get()))
                    button->Click();
        }
        // Enter, which the dialog manager sends as IDOK when no button is the default one,
        // presses the button that has the focus; Escape (IDCANCEL) does nothing.
        if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && lParam == 0) {
            // With the focus in an edit box, no button matches and Enter has no effect.
            HWND focus = GetFocus();
            for (const auto &control : Controls)
                if (control->Native().Handle == focus)
                    if (auto *button = dynamic_cast<TButton *>(control.get()))
                        button->Click();
        }
        return 0;
    case WM_ACTIVATE:
        // The focus leaves with the form and comes back where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle, focus))
                Focus = focus;
        }
        // On activation the default handling gives the focus to the form's own window, which leads
        // to WM_SETFOCUS and from there to the remembered control.
        return DefWindowProcW(Handle, message, wParam, lParam);
    case WM_SETFOCUS:
        if (Focus != nullptr && IsWindow(Focus))
            SetFocus(Focus);
        return 0;
    case WM_DPICHANGED: {
        // The new resolution comes first, so the controls have their new scale before the window
        // is resized. The suggested rectangle is already in the new pixels and must not go through
        // Scale.
        Rescale(HIWORD(wParam));
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(Handle, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        // Only the main form's end stops the loop in Run; another form may close without ending
        // the program.
        if (Application != nullptr && &form == Application->MainFormOrNull())
            PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        // The last message of a window: the default handling still needs Handle, and the null set
        // afterwards tells the destructor that there is nothing left to destroy.
        const LRESULT result = DefWindowProcW(Handle, message, wParam, lParam);
        Handle = nullptr;
        return result;
    }
    default:
        return DefWindowProcW(Handle, message, wParam, lParam);
    }
}

TApplication::Impl::~Impl()
{
    // Balances only a CoInitializeEx that succeeded.
    if (ComInitialized)
        CoUninitialize();
}

TApplication::TApplication(int, char **) : FImpl(std::make_unique<Impl>()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Screen readers get the controls' accessible objects from this thread through COM.
    FImpl->ComInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void TApplication::Run()
{
    TForm *mainForm = MainForm();
    if (mainForm == nullptr)
        return;
    mainForm->Native().Show();
    MSG message;
    // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop. A message
    // that IsDialogMessageW took has been dispatched already and must not be dispatched again.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager gives the form Tab, Shift+Tab and Space on buttons.
        if (IsDialogMessageW(mainForm->Native().Handle, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::string TApplication::Title() const
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return ExeNameToTitle("listes");
        // A path that does not fit is cut and its length reported as the full buffer size, so only
        // a smaller length proves it whole. The buffer doubles until then: 260, 520, 1040.
        if (length < path.size()) {
            path.resize(length);
            return ExeNameToTitle(Narrow(path));
        }
        path.resize(path.size() * 2);
    }
}

void TApplication::ShowException(const Exception &E)
{
    // Null when no window of this thread is active; the main form then owns the box, which keeps
    // it above the form and blocks the form meanwhile.
    HWND owner = GetActiveWindow();
    TForm *mainForm = MainForm();
    if (owner == nullptr && mainForm != nullptr)
        owner = mainForm->Native().Handle;
    MessageBoxW(owner, Widen(ErrorBoxText(E.Message())).c_str(), Widen(Title()).c_str(),
                MB_OK | MB_ICONSTOP);
}

void TApplication::FormNotCreated(const std::exception &E)
{
    MessageBoxW(nullptr, Widen(E.what()).c_str(), Widen(Title()).c_str(), MB_OK | MB_ICONSTOP);
    // Does not return, so the caller never goes on without its form.
    std::exit(EXIT_FAILURE);
}
