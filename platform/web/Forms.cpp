#include "Forms.h"

#include "Dom.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <emscripten/emscripten.h>

// The page reports a click on a form's close box here, by the form's handle. Closing the main
// form ends the program.
extern "C" EMSCRIPTEN_KEEPALIVE void ListesFormClose(int handle)
{
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->Handle() == handle)
        Application->Terminate();
}

TForm::TForm() : FHandle(listes_dom_create_form()) {}

TForm::~TForm()
{
    FControls.clear();
    listes_dom_destroy(FHandle);
}

void TForm::SetName(std::string_view name)
{
    listes_dom_set_id(FHandle, std::string(name).c_str());
}

void TForm::SetCaption(std::string_view caption)
{
    listes_dom_set_caption(FHandle, std::string(caption).c_str());
}

void TForm::SetBounds(const TBounds &bounds)
{
    listes_dom_set_bounds(FHandle, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TForm::InsertControl(TControl *control)
{
    FControls.emplace_back(control);
}

void TForm::Show()
{
    listes_dom_show_form(FHandle, FControls.empty() ? 0 : FControls.front()->Handle());
}

TApplication::TApplication(int argc, char **argv)
    : TApplicationCore(this), FExeName(argc > 0 && argv[0] != nullptr ? argv[0] : "listes")
{
}

void TApplication::Initialize()
{
    listes_dom_initialize();
}

void TApplication::Run()
{
    if (TForm *mainForm = MainForm())
        mainForm->Show();
    emscripten_exit_with_live_runtime();
}

void TApplication::Terminate()
{
    DestroyForms();
    listes_dom_finalize();
    emscripten_force_exit(0);
}

std::string TApplication::Title() const
{
    return ExeNameToTitle(FExeName);
}

void TApplication::ShowException(const Exception &E)
{
    listes_dom_error_box(Title().c_str(), ErrorBoxText(E.Message()).c_str());
}

void TApplication::FormNotCreated(const std::exception &E)
{
    listes_dom_error_box(Title().c_str(), E.what());
}
