/*
 * Takes a Qt form from its layout to its clicks and brings escaping errors to the user. The
 * application object comes first, then Initialize makes the QApplication, CreateFormGuarded the
 * forms, and Run shows the first one and enters Qt's loop. Loaded places a form, ties its buttons
 * to handlers by name and notes its size, which event later corrects for the window frame.
 * GuardedCall passes what an action throws through ReportCurrentException to HandleException, and
 * on to OnException or a message box.
 */
#include "Forms.h"

#include "StdCtrls.h"
#include "SysUtils.h"
#include "TextOut.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QWindow>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

TApplication *Application = nullptr;

namespace {

// Holds back Qt's messages while it starts, so that a start without a display ends with one
// clear line rather than Qt's advice and an abort.
class StartupMessages
{
public:
    explicit StartupMessages(std::string programName)
    {
        // Set before the handler is installed, since Handle is static and reaches the object only
        // through Current.
        Current = this;
        FProgramName = std::move(programName);
        FPrevious = qInstallMessageHandler(&StartupMessages::Handle);
    }

    ~StartupMessages()
    {
        // The earlier handler goes back first, so that the held messages are replayed to it, in
        // their order of arrival. After a fatal message this does not run: Handle has ended the
        // process.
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
        // Copied, because the context's pointer need not outlive the call to Handle.
        std::string category;
        QString text;
    };

    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        StartupMessages &self = *Current;
        if (type != QtFatalMsg) {
            self.FHeld.push_back({type, context.category ? context.category : "", text});
            return;
        }
        const QString reason = self.FHeld.empty() ? text.section(u'\n', 0, 0) : self.FHeld[0].text;
        std::fprintf(stderr, "%s : aucun affichage disponible (%s)\n", self.FProgramName.c_str(),
                     qPrintable(reason));
        std::fflush(stderr);
        // Returning from a fatal message would let Qt abort. _Exit runs no destructors or exit
        // handlers while the QApplication is half built, and need not flush, hence the fflush
        // before it.
        std::_Exit(EXIT_FAILURE);
    }

    static inline StartupMessages *Current = nullptr;
    std::string FProgramName;
    QtMessageHandler FPrevious = nullptr;
    std::vector<Held> FHeld;
};

// Moves xml into the next child element called element (whose name attribute is name, when
// one is given), skipping the others; false when the parent ends first.
bool EnterChild(QXmlStreamReader &xml, QStringView element, QStringView name = {})
{
    while (xml.readNextStartElement()) {
        if (xml.name() == element &&
            (name.isNull() || xml.attributes().value(QLatin1StringView("name")) == name))
            return true;
        // Without the skip, the next read would go down into the rejected element's children
        // instead of on to its sibling.
        xml.skipCurrentElement();
    }
    return false;
}

// The x and y of the form's geometry in a layout file; none when the layout gives no geometry.
std::optional<QPoint> LayoutPlace(const QString &layout)
{
    QFile file(layout);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Disposition illisible : " + layout.toStdString());
    QXmlStreamReader xml(&file);
    std::optional<QPoint> place;
    if (EnterChild(xml, u"ui") && EnterChild(xml, u"widget") &&
        EnterChild(xml, u"property", u"geometry") && EnterChild(xml, u"rect")) {
        // Starts at (0, 0), so a rect without x or y keeps 0 there.
        place.emplace();
        while (xml.readNextStartElement()) {
            if (xml.name() == u"x")
                place->setX(xml.readElementText().toInt());
            else if (xml.name() == u"y")
                place->setY(xml.readElementText().toInt());
            else
                xml.skipCurrentElement();
        }
    }
    // A missing child and broken XML both end the walk early; only the second is an error.
    if (xml.hasError())
        throw Exception("Disposition illisible : " + layout.toStdString());
    return place;
}

void Report(TObject *Sender, const Exception &E)
{
    if (Application)
        Application->HandleException(Sender, E);
    else
        std::fprintf(stderr, "%s\n", E.Message().c_str());
}

// Hands the exception being handled to Report; nothing leaves, not even a failure to report.
void ReportCurrentException(TObject *Sender) noexcept
{
    try {
        try {
            throw;
        } catch (const Exception &e) {
            Report(Sender, e);
        } catch (const std::bad_alloc &) {
            Report(Sender, Exception("Mémoire insuffisante"));
        } catch (const std::exception &e) {
            Report(Sender, Exception(e.what()));
        } catch (...) {
            Report(Sender, Exception("Erreur inconnue"));
        }
    } catch (...) {
        std::fputs("Erreur inconnue\n", stderr);
    }
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TForm::Loaded(const QString &layout, const TMethodFinder &findMethod)
{
    if (const std::optional<QPoint> place = LayoutPlace(layout))
        move(*place);
    // Kept as the outer size; event takes the frame off it once the frame is known.
    FOuterSize = size();

    // The buttons must already exist as direct children of the form. One without an OnClick
    // property gets no handler here; a name that findMethod does not know throws.
    for (TButton *button : findChildren<TButton *>(Qt::FindDirectChildrenOnly)) {
        const std::string name = button->property("OnClick").toString().toStdString();
        if (name.empty())
            continue;
        TNotifyEvent method = findMethod(name);
        if (!method)
            throw Exception("Gestionnaire inconnu : " + name);
        button->OnClick = std::move(method);
    }

    // The focus chain is a ring, so the walk ends back at the form when nothing takes Tab focus.
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            w->setFocus();
            break;
        }
    }
}

bool TForm::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        // The layout gives the outer size; the frame is known only once the window manager
        // has put one around the window.
        if (!FOuterSizeApplied && FOuterSize.isValid() && windowHandle()) {
            const QMargins frame = windowHandle()->frameMargins();
            if (!frame.isNull()) {
                // Set before resize, which can bring a Resize event back here: the frame must come
                // off only once. An outer size of 615 by 289 with margins of 1, 30, 1 and 1 leaves
                // 613 by 258.
                FOuterSizeApplied = true;
                resize(FOuterSize.shrunkBy(frame));
            }
        }
        break;
    default:
        break;
    }
    return result;
}

TApplication::TApplication(int argc, char **argv)
    : FExeName(argc > 0 && argv[0] != nullptr ? argv[0] : "listes")
{
    ClaimStandardHandles();
    // QApplication goes on using this array and the name in it, so both are members and outlive
    // it.
    FArgv = {FExeName.data(), nullptr};
    Application = this;
}

TApplication::~TApplication()
{
    // Widgets must go before the QApplication; Application stays set meanwhile, so that errors
    // still find it.
    FForms.clear();
    FQtApplication.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (QCoreApplication::instance() == nullptr) {
        StartupMessages messages(
            QFileInfo(QString::fromStdString(FExeName)).fileName().toStdString());
        FQtApplication = std::make_unique<QApplication>(FArgc, FArgv.data());
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/listes.xpm")));
}

// The first form stored becomes the main one. A std::exception ends the process here, so the
// caller never sees a nullptr for it.
TForm *TApplication::CreateFormGuarded(const std::function<TForm *()> &create)
{
    try {
        std::unique_ptr<TForm> form(create());
        TForm *created = form.get();
        FForms.push_back(std::move(form));
        if (FMainForm == nullptr)
            FMainForm = created;
        return created;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s : %s\n", FExeName.c_str(), e.what());
        std::exit(EXIT_FAILURE);
    }
}

void TApplication::Run()
{
    if (FMainForm == nullptr)
        return;
    FMainForm->show();
    QApplication::exec();
}

std::string TApplication::Title() const
{
    if (QCoreApplication::instance() != nullptr)
        return ExeNameToTitle(QCoreApplication::applicationFilePath().toStdString());
    return ExeNameToTitle(FExeName);
}

void TApplication::HandleException(TObject *Sender, const Exception &E)
{
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const Exception &E)
{
    // With no active window the box belongs to the main form, or to nothing when there is none.
    QWidget *parent = QApplication::activeWindow();
    if (parent == nullptr)
        parent = FMainForm;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()),
                    QString::fromStdString(ErrorBoxText(E.Message())), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void GuardedCall(TObject *Sender, const std::function<void()> &action) noexcept
{
    try {
        action();
    } catch (...) {
        ReportCurrentException(Sender);
    }
}

std::string ErrorBoxText(const std::string &message)
{
    // Compares byte values: "Liste vide" gets a dot, "Index (3)" does not, as ")" sorts before
    // ".". The cast keeps the bytes of accented UTF-8 letters, 0x80 and up, above the dot.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string ExeNameToTitle(const std::string &path)
{
    QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // Cuts at the first dot: /opt/LISTES.V2.exe gives LISTES, then Listes. A name without a dot is
    // kept whole.
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return (name.left(1) + name.mid(1).toLower()).toStdString();
}
