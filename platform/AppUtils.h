#pragma once

#include "Classes.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A control's place and size in its parent's client area, or a form's outer rectangle on the
// screen, in pixels at 96 dots per inch.
struct TBounds
{
    int Left;
    int Top;
    int Width;
    int Height;
};

// Finds a form's method by the name that the layout gives; empty when there is none.
using TMethodFinder = std::function<TNotifyEvent(std::string_view name)>;

// The handlers that a form's layout names, bound once the form knows its methods.
class THandlerNames
{
public:
    // Notes that event is to be the form's method called name.
    void Add(TNotifyEvent &event, std::string_view name);
    // Sets each noted event, in the order noted, to the method that findMethod finds. Throws
    // Exception on a name that findMethod does not know.
    void Bind(const TMethodFinder &findMethod) const;

private:
    std::vector<std::pair<TNotifyEvent *, std::string>> FNames;
};

// Runs action; whatever it throws goes to Application->HandleException and no further.
void GuardedCall(TObject *Sender, const std::function<void()> &action) noexcept;

// The error box's text: message, with "." appended when it is not empty and its last
// character's code sorts after that of ".".
std::string ErrorBoxText(const std::string &message);

// The default title: the file name without its folder and from its first "." on, every
// letter after the first in lower case.
std::string ExeNameToTitle(const std::string &path);
