#pragma once

#include <functional>

class QObject;

using TObject = QObject;

// A handler for an event of a control; Sender is the control.
using TNotifyEvent = std::function<void(TObject *Sender)>;
