/*
 * Holds the form, button, edit and application classes to the back-end contract at compile time,
 * and produces no code.
 */
#include "BackEnd.h"

#include "Forms.h"
#include "StdCtrls.h"

#include <functional>
#include <type_traits>

static_assert(std::has_virtual_destructor_v<TObject>);
static_assert(std::is_same_v<TNotifyEvent, std::function<void(TObject *Sender)>>);
static_assert(LayerForm<TForm>);
static_assert(LayerButton<TButton, TForm>);
static_assert(LayerEdit<TEdit, TForm>);
static_assert(LayerApplication<TApplication, TForm>);
