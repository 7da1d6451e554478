/*
 * Builds the elements of buttons and edit boxes in a form's panel and brings the page's clicks
 * back to their objects. A control is known in two places from its construction on: the map by
 * handle, which finds it for a click, and its form's list, which owns it.
 */
#include "StdCtrls.h"

#include "Dom.h"
#include "Forms.h"
#include "Native.h"

#include <emscripten/emscripten.h>

#include <map>

namespace {

// The controls that the page may report a click on, by handle.
std::map<int, TControl *> &Controls()
{
    // Built at the first call, so it exists whenever a control is made.
    static std::map<int, TControl *> controls;
    return controls;
}

} // namespace

// The page reports each click of a button element here, by its handle, and hears when its
// handler has returned.
extern "C" EMSCRIPTEN_KEEPALIVE void ListesButtonClicked(int handle)
{
    // A handle whose control is gone is no longer in the map, and its click is ignored.
    const auto found = Controls().find(handle);
    if (found != Controls().end())
        if (auto *button = dynamic_cast<TButton *>(found->second)) {
            button->Click();
            listes_dom_event_handled();
        }
}

TControl::TControl(TForm *owner, std::unique_ptr<Impl> impl) : FImpl(std::move(impl))
{
    // A constructor that throws gets no destructor call, so the handler undoes the registration
    // and the element itself. Ownership passes in the last step: if the list cannot grow, the form
    // does not hold the control yet.
    try {
        Controls().emplace(FImpl->Handle, this);
        owner->Native().Controls.emplace_back(this);
    } catch (...) {
        Controls().erase(FImpl->Handle);
        listes_dom_destroy(FImpl->Handle);
        throw;
    }
}

TControl::~TControl()
{
    Controls().erase(FImpl->Handle);
    listes_dom_destroy(FImpl->Handle);
}

void TControl::SetName(std::string_view name)
{
    listes_dom_set_id(FImpl->Handle, std::string(name).c_str());
}

void TControl::SetBounds(const TBounds &bounds)
{
    listes_dom_set_bounds(FImpl->Handle, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

TButton::TButton(TForm *owner)
    : TControl(owner,
               std::make_unique<Impl>(Impl{listes_dom_create_button(owner->Native().Handle)}))
{
}

void TButton::SetCaption(std::string_view caption)
{
    listes_dom_set_caption(Native().Handle, std::string(caption).c_str());
}

TEdit::TEdit(TForm *owner)
    : TControl(owner, std::make_unique<Impl>(Impl{listes_dom_create_edit(owner->Native().Handle)}))
{
}

void TEdit::SetAccessibleName(std::string_view name)
{
    listes_dom_set_accessible_name(Native().Handle, std::string(name).c_str());
}

std::string TEdit::Text() const
{
    const int handle = Native().Handle;
    // The string gets its full size first, because the page writes straight into its buffer.
    std::string text(static_cast<std::size_t>(listes_dom_text_size(handle)), '\0');
    listes_dom_copy_text(handle, text.data(), static_cast<int>(text.size()));
    return text;
}

void TEdit::SetText(std::string_view text)
{
    listes_dom_set_text(Native().Handle, std::string(text).c_str());
}
