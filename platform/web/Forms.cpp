/*
 * Turns the calls of the form and application objects into calls on the page, which knows each
 * form by an integer handle kept in its Impl. Run shows the main form and returns control to the
 * browser; from then on the program runs only when the page calls one of its exported functions.
 */
#include "Forms.h"

#include "Dom.h"
#include "Native.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <emscripten/emscripten.h>

// The page reports a click on a form's close box here, by the form's handle. Closing the main
// form ends the program.
extern "C" EMSCRIPTEN_KEEPALIVE void ListesFormClose(int handle)
{
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->Native().Handle == handle)
        TApplication::Impl::Terminate(*Application);
}

TForm::TForm() : FImpl(std::make_unique<Impl>(Impl{listes_dom_create_form(), {}})) {}

TForm::~TForm()
{
    // The controls go while the panel still stands, as each destructor removes its own element
    // from it. Left to FImpl's destructor, that would come after the panel's end.
    FImpl->Controls.clear();
    listes_dom_destroy(FImpl->Handle);
}

void TForm::SetName(std::string_view name)
{
    listes_dom_set_id(FImpl->Handle, std::string(name).c_str());
}

void TForm::SetCaption(std::string_view caption)
{
    // The copy supplies the terminating null, which a string_view need not have.
    listes_dom_set_caption(FImpl->Handle, std::string(caption).c_str());
}

// In CSS pixels, which are those of 96 dots per inch.
void TForm::SetFont(const TFont &font)
{
    listes_dom_set_font(FImpl->Handle, font.Name.data(), static_cast<int>(font.Name.size()),
                        FontHeight(font.Size, 96));
}

void TForm::SetBounds(const TBounds &bounds)
{
    listes_dom_set_bounds(FImpl->Handle, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TForm::Impl::Show() const
{
    listes_dom_show_form(Handle, Controls.empty() ? 0 : Controls.front()->Native().Handle);
}

TApplication::TApplication(int argc, char **argv)
    : FImpl(std::make_unique<Impl>(Impl{argc > 0 && argv[0] != nullptr ? argv[0] : "listes"}))
{
}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    listes_dom_initialize();
}

void TApplication::Run()
{
    if (TForm *mainForm = MainForm())
        mainForm->Native().Show();
    // Leaves main with the runtime alive, so that the page can still call the exported handlers.
    emscripten_exit_with_live_runtime();
}

void TApplication::Impl::Terminate(TApplication &application)
{
    // The forms are destroyed by hand, since nothing after the forced exit runs.
    application.FForms.Clear();
    listes_dom_finalize();
    emscripten_force_exit(0);
}

std::string TApplication::Title() const
{
    return ExeNameToTitle(FImpl->ExeName);
}

void TApplication::ShowException(const Exception &E)
{
    listes_dom_error_box(Title().c_str(), ErrorBoxText(E.Message()).c_str());
}

void TApplication::FormNotCreated(const std::exception &E)
{
    listes_dom_error_box(Title().c_str(), E.what());
}
