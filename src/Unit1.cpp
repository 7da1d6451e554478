#include "Unit1.h"

#include "StdCtrls.h"
#include "SysUtils.h"
#include "TextOut.h"
#include "Unit1Layout.h"

TForm1 *Form1 = nullptr;
TListe Liste = nullptr;

namespace {

using TMethod = void (TForm1::*)(TObject *);

struct NamedMethod
{
    std::string_view name;
    TMethod method;
};

constexpr NamedMethod Methods[] = {
    {"BtnAjoutClick", &TForm1::BtnAjoutClick}, {"BtnSupprimerClick", &TForm1::BtnSupprimerClick},
    {"BtnVoirClick", &TForm1::BtnVoirClick},   {"BtnModifierClick", &TForm1::BtnModifierClick},
    {"BtnAccesClick", &TForm1::BtnAccesClick}, {"BtnInsererClick", &TForm1::BtnInsererClick},
};

} // namespace

TForm1::TForm1() : ui(std::make_unique<Ui::TFORM1>())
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
        for (const NamedMethod &entry : Methods)
            if (entry.name == name)
                return [this, method = entry.method](TObject *Sender) { (this->*method)(Sender); };
        return {};
    });
}

TForm1::~TForm1() = default;

void Afficher(TListe L, std::string &S)
{
    S.clear();
    if (L == nullptr) {
        WriteLn(Output, "La liste est vide !");
        return;
    }
    for (; L != nullptr; L = L->Suivant)
        S += IntToStr(L->Valeur) + ' ';
}

void TForm1::BtnAjoutClick(TObject *)
{
    Edit1->SetText("");
    for (std::int32_t i = 0; i <= 10; ++i) {
        Inserer(Liste, i, i + 1);
        Edit1->SetText(Edit1->Text() + IntToStr(i + 1) + ' ');
    }
}

void TForm1::BtnSupprimerClick(TObject *)
{
    Supprimer(Liste, 6);
}

void TForm1::BtnVoirClick(TObject *)
{
    std::string S;
    Afficher(Liste, S);
    Edit1->SetText(S);
}

void TForm1::BtnModifierClick(TObject *)
{
    Modifier(Liste, 5);
}

void TForm1::BtnAccesClick(TObject *)
{
    Acces(Liste, 4);
}

void TForm1::BtnInsererClick(TObject *)
{
    Inserer(Liste, 5, 746);
}
