#include "BackEnd.h"

#include "Forms.h"
#include "StdCtrls.h"

static_assert(LayerForm<TForm>);
static_assert(LayerButton<TButton, TForm>);
static_assert(LayerEdit<TEdit, TForm>);
static_assert(LayerApplication<TApplication, TForm>);

void TButton::Click()
{
    if (OnClick)
        GuardedCall(this, [this] { OnClick(this); });
}
