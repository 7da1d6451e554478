#include "StdCtrls.h"

#include "Dom.h"
#include "Forms.h"

#include <emscripten/emscripten.h>

#include <map>

namespace {

// The controls that the page may report a click on, by handle.
std::map<int, TControl *> &Controls()
{
    static std::map<int, TControl *> controls;
    return controls;
}

} // namespace

// The page reports each click of a button element here, by its handle.
extern "C" EMSCRIPTEN_KEEPALIVE void ListesButtonClicked(int handle)
{
    const auto found = Controls().find(handle);
    if (found != Controls().end())
        if (auto *button = dynamic_cast<TButton *>(found->second))
            button->Click();
}

TControl::TControl(TForm *owner, int handle) : FHandle(handle)
{
    try {
        Controls().emplace(FHandle, this);
        owner->InsertControl(this);
    } catch (...) {
        Controls().erase(FHandle);
        listes_dom_destroy(FHandle);
        throw;
    }
}

TControl::~TControl()
{
    Controls().erase(FHandle);
    listes_dom_destroy(FHandle);
}

void TControl::SetName(std::string_view name)
{
    listes_dom_set_id(FHandle, std::string(name).c_str());
}

void TControl::SetBounds(const TBounds &bounds)
{
    listes_dom_set_bounds(FHandle, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

TButton::TButton(TForm *owner) : TControl(owner, listes_dom_create_button(owner->Handle())) {}

void TButton::SetCaption(std::string_view caption)
{
    listes_dom_set_caption(Handle(), std::string(caption).c_str());
}

TEdit::TEdit(TForm *owner) : TControl(owner, listes_dom_create_edit(owner->Handle())) {}

void TEdit::SetAccessibleName(std::string_view name)
{
    listes_dom_set_accessible_name(Handle(), std::string(name).c_str());
}

std::string TEdit::Text() const
{
    std::string text(static_cast<std::size_t>(listes_dom_text_size(Handle())), '\0');
    listes_dom_copy_text(Handle(), text.data(), static_cast<int>(text.size()));
    return text;
}

void TEdit::SetText(std::string_view text)
{
    listes_dom_set_text(Handle(), std::string(text).c_str());
}
