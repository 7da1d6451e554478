#pragma once

#include <functional>

// The root of the layer's forms and controls, whatever the toolkit: what a handler is told its
// Sender is.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

// A handler for an event of a control; Sender is the control.
using TNotifyEvent = std::function<void(TObject *Sender)>;
