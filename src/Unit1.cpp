#include "Unit1.h"

#include "StdCtrls.h"
#include "ui_Unit1.h"

#include <iterator>

TForm1 *Form1 = nullptr;

namespace {

using TMethod = void (TForm1::*)(TObject *);

struct NamedMethod
{
    std::string_view name;
    TMethod method;
};

constexpr NamedMethod Methods[] = {
    {"BtnAjoutClick", &TForm1::BtnAjoutClick},
    {"BtnSupprimerClick", &TForm1::BtnSupprimerClick},
    {"BtnVoirClick", &TForm1::BtnVoirClick},
    {"BtnModifierClick", &TForm1::BtnModifierClick},
    {"BtnAccesClick", &TForm1::BtnAccesClick},
    {"BtnInsererClick", &TForm1::BtnInsererClick},
};

} // namespace

TForm1::TForm1(QWidget *parent) : TForm(parent), ui(std::make_unique<Ui::TFORM1>())
{
    ui->setupUi(this);
    BtnAjout = ui->BtnAjout;
    BtnSupprimer = ui->BtnSupprimer;
    BtnVoir = ui->BtnVoir;
    Edit1 = ui->Edit1;
    BtnModifier = ui->BtnModifier;
    BtnAcces = ui->BtnAcces;
    BtnInserer = ui->BtnInserer;

    Loaded([this](std::string_view name) -> TNotifyEvent {
        for (const auto &[methodName, method] : Methods)
            if (methodName == name)
                return [this, method](TObject *Sender) { (this->*method)(Sender); };
        return {};
    });
}

TForm1::~TForm1() = default;

void TForm1::BtnAjoutClick(TObject *) {}

void TForm1::BtnSupprimerClick(TObject *) {}

void TForm1::BtnVoirClick(TObject *) {}

void TForm1::BtnModifierClick(TObject *) {}

void TForm1::BtnAccesClick(TObject *) {}

void TForm1::BtnInsererClick(TObject *) {}
