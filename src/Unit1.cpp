/*
 * Connects the form's buttons to one global list. The handlers pass fixed indices and values. They
 * catch nothing, so a refusal leaves them as an exception.
 */
#include "Unit1.h"

#include "SysUtils.h"
#include "TextOut.h"
#include "Unit1Layout.h"

TForm1 *Form1 = nullptr;
TListe Liste = nullptr;

TForm1::TForm1()
{
    Ui::TFORM1::setupUi(this);
}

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
        // Indices 0 to 10 put 1 to 11 ahead of any cells already in the list.
        Inserer(Liste, i, i + 1);
        Edit1->SetText(Edit1->Text() + IntToStr(i + 1) + ' ');
    }
}

void TForm1::BtnSupprimerClick(TObject *)
{
    // Index 6 needs at least seven cells; a shorter list is refused.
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
