/*
 * Keeps an application's forms and brings errors to one place. TFormList owns the forms it makes
 * and remembers the first; TRegistration publishes the application object through the global
 * Application. GuardedCall stops whatever an action throws, and ReportCurrentException turns it
 * into an Exception for HandleException, or for standard error while Application is nullptr.
 */
#include "Application.h"

#include "Forms.h"
#include "SysUtils.h"
#include "SystemFiles.h"

#include <cstdio>
#include <new>

TApplication *Application = nullptr;

namespace {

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
            // Rethrows what GuardedCall caught, to sort it by type; with no exception being
            // handled, this would end the program.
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

TObject *TFormList::Add(const std::function<TObject *()> &create,
                        const std::function<void(const std::exception &E)> &refused)
{
    try {
        // Owned at once, so that the form is freed if push_back throws; FMain is set only once the
        // form is stored.
        std::unique_ptr<TObject> form(create());
        TObject *created = form.get();
        FForms.push_back(std::move(form));
        if (FMain == nullptr)
            FMain = created;
        return created;
    } catch (const std::exception &e) {
        refused(e);
        return nullptr;
    }
}

void TFormList::Clear()
{
    FForms.clear();
    FMain = nullptr;
}

TApplication::TRegistration::TRegistration(TApplication *application) : FApplication(application)
{
    ClaimStandardHandles();
    Application = application;
}

TApplication::TRegistration::~TRegistration()
{
    // Another application object may have taken the global over since; it is then left alone.
    if (Application == FApplication)
        Application = nullptr;
}

TForm *TApplication::MainForm() const
{
    return dynamic_cast<TForm *>(MainFormOrNull());
}

void TApplication::HandleException(TObject *Sender, const Exception &E)
{
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void GuardedCall(TObject *Sender, const std::function<void()> &action) noexcept
{
    try {
        action();
    } catch (...) {
        ReportCurrentException(Sender);
    }
}
