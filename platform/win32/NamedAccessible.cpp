/*
 * Gives a window's client area a chosen accessible name when an accessibility client asks for its
 * object. AnswerGetObject gets the system's standard object for the window, wraps it in a
 * NamedAccessible and returns the wrapper encoded as a message result. The wrapper answers
 * get_accName for the window itself and passes the other accessibility questions on. Lifetime goes
 * by COM reference counts: the wrapper owns one reference to the standard object and gives it back
 * when its own count reaches zero.
 */
#include "NamedAccessible.h"

#include <windows.h>

#include <oleacc.h>

#include <new>
#include <utility>

namespace {

// The system's standard accessible object, with a name of its own; everything else is the
// standard object's.
class NamedAccessible final : public IAccessible
{
public:
    // Takes over the caller's reference to standard without adding one; the destructor releases
    // it.
    NamedAccessible(IAccessible *standard, std::wstring name)
        : FStandard(standard), FName(std::move(name))
    {
    }

    // A copy would release the same reference a second time.
    NamedAccessible(const NamedAccessible &) = delete;
    NamedAccessible &operator=(const NamedAccessible &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Other interfaces are refused rather than asked of the standard object, whose answer
        // would be a pointer to that object and so lead past the name given here.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible *>(this);
            // Each pointer handed out carries a reference, which the receiver must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FReferences); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local, as the member is gone once the object has deleted
        // itself.
        const ULONG references = InterlockedDecrement(&FReferences);
        if (references == 0)
            delete this;
        return references;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        // Like the other forwarding methods, this passes its arguments on untouched and returns
        // the standard object's result code, failures included.
        return FStandard->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return FStandard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return FStandard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *exception,
                                     UINT *argumentError) override
    {
        return FStandard->Invoke(id, iid, locale, flags, parameters, result, exception,
                                 argumentError);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (name == nullptr)
            return E_POINTER;
        // Only the element itself gets the name; the question for a child's name goes to the
        // standard object. The string is allocated anew at each call because the caller frees it.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
            *name = SysAllocString(FName.c_str());
            return *name != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        return FStandard->get_accName(child, name);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        return FStandard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override
    {
        return FStandard->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        return FStandard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return FStandard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        return FStandard->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return FStandard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        // Nothing is cached here: state, value and location are asked of the standard object at
        // each call.
        return FStandard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        return FStandard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return FStandard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return FStandard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override
    {
        return FStandard->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return FStandard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return FStandard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return FStandard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override
    {
        return FStandard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return FStandard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT *child) override
    {
        return FStandard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return FStandard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        // FName does not change, so get_accName goes on giving the name from construction for the
        // element itself.
        return FStandard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return FStandard->put_accValue(child, value);
    }

private:
    // Private, so that the object can be neither placed on the stack nor deleted from outside: it
    // ends through Release.
    ~NamedAccessible() { FStandard->Release(); }

    IAccessible *FStandard;
    std::wstring FName;
    // Starts at the creator's own reference, so new needs no AddRef after it but does need a
    // matching Release.
    LONG FReferences = 1;
};

} // namespace

// Returns 0 when the request is for another object or no object could be made. Being noexcept, it
// must deal with a failed allocation itself.
std::intptr_t AnswerGetObject(HWND window, std::uintptr_t wParam, std::intptr_t lParam,
                              const std::wstring &name) noexcept
{
    // Only the low 32 bits count: OBJID_CLIENT is -4, and a 64-bit lParam may hold it with or
    // without sign extension. The cast makes both forms equal.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT)
        return 0;
    IAccessible *standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void **>(&standard))))
        return 0;
    NamedAccessible *named = nullptr;
    try {
        // The argument's copy of name may run out of memory as well as new itself. In both cases
        // no wrapper exists to own the standard object, so the handler releases it.
        named = new NamedAccessible(standard, name);
    } catch (const std::bad_alloc &) {
        standard->Release();
        return 0;
    }
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, named);
    // LresultFromObject takes the references it needs, so the creator's is given up here whether
    // it succeeded or not. After a failure this is the last one, and it frees the wrapper and,
    // through it, the standard object. An error code goes back to the caller as the result.
    named->Release();
    return result;
}
