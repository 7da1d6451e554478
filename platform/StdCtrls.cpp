/*
 * Runs a button's handler through GuardedCall; without a handler, a click does nothing.
 */
#include "StdCtrls.h"

#include "Application.h"

void TButton::Click()
{
    if (OnClick)
        GuardedCall(this, [this] { OnClick(this); });
}
