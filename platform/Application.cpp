#include "Application.h"

#include "Forms.h"
#include "SysUtils.h"

TApplicationCore::TApplicationCore() = default;

TApplicationCore::~TApplicationCore() = default;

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
