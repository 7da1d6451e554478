#pragma once

// The contract of the layer's back ends (qt/, win32/, web/, chosen when CMake configures). Each
// class is declared once, in the shared headers, with its contract beside each member; a back
// end defines the members that need its toolkit, and the linker holds it to them, since the
// program and every test link the same listes_core:
// - Forms.h: TForm's constructor and destructor, SetName, SetCaption and SetBounds;
// - StdCtrls.h: TControl's constructor, destructor, SetName and SetBounds; TButton's
//   constructor and SetCaption; TEdit's constructor, SetAccessibleName, Text and SetText;
// - Application.h: TApplication's constructor and destructor, Initialize, Run, Title,
//   ShowException and FormNotCreated;
// - SystemFiles.h: StandardOutput, IsDevice and Write;
// - Native.h: the Impl of TForm, TControl and TApplication, which only the back end sees, so
//   that no toolkit header reaches the shared ones.
// What is the same with every toolkit is defined once beside the declarations (Application.cpp,
// StdCtrls.cpp). The back end is a choice made at build time, so nothing is virtual for it, not
// even the application object's display of errors: a test that must see the errors sets
// OnException instead. The one virtual function is TObject's destructor, which lets a form own
// its controls, and the application object its forms, whatever their class.
