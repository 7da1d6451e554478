#pragma once

#include "SysUtils.h"

// The code of the EInOutError that action raises, or 0 when it raises none.
template <class Action> int ioError(Action &&action)
{
    try {
        action();
    } catch (const EInOutError &e) {
        return e.ErrorCode();
    }
    return 0;
}
