#pragma once

#include "AppUtils.h"
#include "Classes.h"

#include <memory>
#include <string_view>

// A top-level window, the base of the program's forms; its layout's setupUi gives it its name,
// caption, rectangle and controls, which it owns. Once shown, the focus is on its first control
// in tab order, or back where it was when the form was last active. The back end keeps the
// window in Impl.
class TForm : public TObject
{
public:
    TForm();
    ~TForm() override;

    // The layout's name of the form.
    void SetName(std::string_view name);
    void SetCaption(std::string_view caption);
    // The outer rectangle, frame included, at 96 dots per inch.
    void SetBounds(const TBounds &bounds);

    // The back end's part.
    struct Impl;
    Impl &Native() const { return *FImpl; }

private:
    std::unique_ptr<Impl> FImpl;
};
