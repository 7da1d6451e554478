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

TApplicationCore::TApplicationCore() = default;

TApplicationCore::TApplicationCore(TApplication *application) : FApplication(application)
{
    ClaimStandardHandles();
    Application = application;
}

TApplicationCore::~TApplicationCore()
{
    if (FApplication != nullptr && Application == FApplication)
        Application = nullptr;
}

TObject *TApplicationCore::CreateFormGuarded(const std::function<TObject *()> &create)
{
    try {
        std::unique_ptr<TObject> form(create());
        TObject *created = form.get();
        FForms.push_back(std::move(form));
        if (FMainForm == nullptr)
            FMainForm = created;
        return created;
    } catch (const std::exception &e) {
        FormNotCreated(e);
        return nullptr;
    }
}

TForm *TApplicationCore::MainForm() const
{
    return dynamic_cast<TForm *>(FMainForm);
}

void TApplicationCore::DestroyForms()
{
    FForms.clear();
    FMainForm = nullptr;
}

void TApplicationCore::HandleException(TObject *Sender, const Exception &E)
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
