/*
 * Puts forms and the application on Qt. Initialize has to run before a form is made, because
 * widgets need a QApplication; Run then shows the main form and stays in Qt's event loop. TForm
 * passes its calls on to the TFormWidget in its Impl, which takes its place at once but its final
 * size later, when the frame's margins are known. While QApplication is being built,
 * StartupMessages stands in as Qt's message handler. Errors appear in a message box through
 * ShowException, or on standard error through FormNotCreated.
 */
#include "Forms.h"

#include "Native.h"
#include "SysUtils.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Holds back Qt's messages while it starts, so that a start without a display ends with one
// clear line rather than Qt's advice and an abort.
class StartupMessages
{
public:
    explicit StartupMessages(std::string programName)
    {
        // Set before the handler is installed, since Handle is static and reaches the object
        // through this pointer.
        Current = this;
        FProgramName = std::move(programName);
        FPrevious = qInstallMessageHandler(&StartupMessages::Handle);
    }

    ~StartupMessages()
    {
        // The earlier handler comes back first; the held messages then go to it in the order they
        // arrived, with their type and category but no source position.
        qInstallMessageHandler(FPrevious);
        Current = nullptr;
        for (const auto &held : FHeld) {
            const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
            if (FPrevious)
                FPrevious(held.type, context, held.text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(held.text));
        }
    }

private:
    struct Held
    {
        QtMsgType type;
        // A copy of its own, as the message is replayed after the call that brought it has
        // returned.
        std::string category;
        QString text;
    };

    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        StartupMessages &self = *Current;
        // Anything short of fatal waits in FHeld. A fatal message ends the process here, because
        // Qt aborts once its handler returns from one.
        if (type != QtFatalMsg) {
            self.FHeld.push_back({type, context.category ? context.category : "", text});
            return;
        }
        // The first held message tells the cause best at hand; with none held, the first line of
        // the fatal text serves.
        const QString reason = self.FHeld.empty() ? text.section(u'\n', 0, 0) : self.FHeld[0].text;
        if (WaylandDisplayNamed() && !WaylandPluginInstalled())
            std::fprintf(stderr,
                         "%s : affichage Wayland inutilisable sans le paquet qt6-wayland (%s)\n",
                         self.FProgramName.c_str(), qPrintable(reason));
        else
            std::fprintf(stderr, "%s : aucun affichage disponible (%s)\n",
                         self.FProgramName.c_str(), qPrintable(reason));
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers, so the held messages are not replayed after
        // the line above.
        std::_Exit(EXIT_FAILURE);
    }

    static bool WaylandDisplayNamed()
    {
        // Either variable is enough: a WAYLAND_DISPLAY that is not empty, or a session type of
        // exactly "wayland".
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
               qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland";
    }

    static bool WaylandPluginInstalled()
    {
        // Looks in the platforms folder of each Qt plugin path; one file whose name starts with
        // libqwayland is enough.
        const QStringList paths = QCoreApplication::libraryPaths();
        return std::any_of(paths.begin(), paths.end(), [](const QString &path) {
            return !QDir(path + QStringLiteral("/platforms"))
                        .entryList({QStringLiteral("libqwayland*")}, QDir::Files)
                        .isEmpty();
        });
    }

    static inline StartupMessages *Current = nullptr;
    std::string FProgramName;
    QtMessageHandler FPrevious = nullptr;
    std::vector<Held> FHeld;
};

// A top-level window as screen readers know other programs' main windows and message boxes:
// the form a frame, and a modal window with its modal state.
class TWindowAccessible : public QAccessibleWidget
{
public:
    TWindowAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

// Qt calls the factory with an object's class name, then with those of its base classes.
// TFormWidget has no Q_OBJECT, so it goes by "QWidget", and the cast tells it from plain widgets.
// A null result leaves the object to Qt's other factories.
QAccessibleInterface *WindowAccessible(const QString &className, QObject *object)
{
    if (className == u"QWidget" && dynamic_cast<TFormWidget *>(object) != nullptr)
        return new TWindowAccessible(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == u"QMessageBox")
        return new TWindowAccessible(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

TFormWidget::TFormWidget()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // In pixels rather than points, so that the text keeps its proportion to the layout's pixel
    // rectangles whatever the screen's dots per inch.
    font.setPixelSize(11);
    setFont(font);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TFormWidget::SetOuterBounds(const TBounds &bounds)
{
    QRect place(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    // A window that its place, in the desktop's scaled pixels, would leave partly off the
    // screen's work area moves onto it, its top-left corner first.
    const QScreen *screen = QGuiApplication::screenAt(place.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect work = screen->availableGeometry();
        // At a fractional scale the work area's far edges are rounded, maybe outwards.
        if (const qreal ratio = screen->devicePixelRatio(); ratio != std::floor(ratio))
            work.adjust(0, 0, -1, -1);
        // On a work area with x from 0 to 1919, a window at 1800 and 300 wide ends at 2099, so it
        // moves by -180 to 1620. One at 0 and 2000 wide would need -80, but the outer max holds it
        // at 0: the left and top edges win when the window is too large.
        place.translate(
            std::max(work.left() - place.left(), std::min(0, work.right() - place.right())),
            std::max(work.top() - place.top(), std::min(0, work.bottom() - place.bottom())));
    }
    move(place.topLeft());
    resize(place.size());
    // Still without allowance for the frame; event takes the margins off this size later.
    FOuterSize = size();
}

bool TFormWidget::event(QEvent *event)
{
    // A control that was given the focus before the window is shown keeps it.
    if (event->type() == QEvent::Show && focusWidget() == nullptr) {
        // The focus chain is a ring, so coming back to the form means that no control takes Tab.
        for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                w->setFocus();
                break;
            }
        }
    }
    const bool result = QWidget::event(event);
    // The layout gives the outer size; the frame is known only once the window manager has
    // put one around the window, or, on Wayland, once the toolkit has drawn its own: after
    // whichever event comes first then.
    if (!FOuterSizeApplied && FOuterSize.isValid() && isVisible() && windowHandle()) {
        // Margins of 1 at the sides and bottom and 30 at the top turn an outer 300 by 200 into a
        // client area of 298 by 169. While the margins are null, a later event tries again.
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull()) {
            // Set before the resize, which can itself send events back into this method; the frame
            // must come off just once.
            FOuterSizeApplied = true;
            resize(FOuterSize.shrunkBy(frame));
        }
    }
    return result;
}

TForm::TForm() : FImpl(std::make_unique<Impl>()) {}

TForm::~TForm() = default;

void TForm::SetName(std::string_view name)
{
    FImpl->Widget.setObjectName(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TForm::SetCaption(std::string_view caption)
{
    FImpl->Widget.setWindowTitle(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TForm::SetBounds(const TBounds &bounds)
{
    FImpl->Widget.SetOuterBounds(bounds);
}

QWidget *Widget(const TForm &form)
{
    return &form.Native().Widget;
}

TApplication::Impl::Impl(std::string exeName) : ExeName(std::move(exeName))
{
    // Argv points into ExeName's own characters, so ExeName must not change or move while Qt uses
    // the arguments. The null pointer ends the list as in main.
    Argv = {ExeName.data(), nullptr};
}

// Defined here, where QApplication and QTranslator are complete types, as their unique_ptr members
// need.
TApplication::Impl::~Impl() = default;

TApplication::TApplication(int argc, char **argv)
    : FImpl(std::make_unique<Impl>(argc > 0 && argv[0] != nullptr ? argv[0] : "listes"))
{
}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // An application object that exists already is used as it is, and stays with its owner.
    if (QCoreApplication::instance() == nullptr) {
        // Lives until the end of this block, so it covers the whole construction of QApplication
        // and then replays what it held.
        StartupMessages messages(
            QFileInfo(QString::fromStdString(FImpl->ExeName)).fileName().toStdString());
        FImpl->QtApplication = std::make_unique<QApplication>(FImpl->Argc, FImpl->Argv.data());
    }
    QAccessible::installFactory(&WindowAccessible);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/listes.xpm")));
    QGuiApplication::setDesktopFileName(QStringLiteral(LISTES_APP_ID));
    // The toolkit's own words, such as the edit box's menu, in the user's language.
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        // Qt does not take ownership of an installed translator, so Impl keeps it alive. If the
        // load fails, Qt's texts stay untranslated.
        FImpl->Translator = std::move(translator);
    }
}

void TApplication::Run()
{
    TForm *mainForm = MainForm();
    if (mainForm == nullptr)
        return;
    Widget(*mainForm)->show();
    QApplication::exec();
}

std::string TApplication::Title() const
{
    // Qt knows the program's path only once its application object exists; before that, the name
    // from the command line serves.
    if (QCoreApplication::instance() != nullptr)
        return ExeNameToTitle(QCoreApplication::applicationFilePath().toStdString());
    return ExeNameToTitle(FImpl->ExeName);
}

void TApplication::ShowException(const Exception &E)
{
    // The box belongs to the active window, else to the main form; with neither, it stands alone.
    // Its exec returns when the user closes it.
    QWidget *parent = QApplication::activeWindow();
    if (parent == nullptr && MainForm() != nullptr)
        parent = Widget(*MainForm());
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()),
                    QString::fromStdString(ErrorBoxText(E.Message())), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void TApplication::FormNotCreated(const std::exception &E)
{
    std::fprintf(stderr, "%s : %s\n", FImpl->ExeName.c_str(), E.what());
    // Unlike _Exit, exit destroys static objects, so Output still writes out its buffer.
    std::exit(EXIT_FAILURE);
}
