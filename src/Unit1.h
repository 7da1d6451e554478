#pragma once

#include "Chaines.h"
#include "Forms.h"

#include <string>

class TButton;
class TEdit;

class TForm1 : public TForm
{
public:
    TForm1();

    TButton *BtnAjout = nullptr;
    TButton *BtnSupprimer = nullptr;
    TButton *BtnVoir = nullptr;
    TEdit *Edit1 = nullptr;
    TButton *BtnModifier = nullptr;
    TButton *BtnAcces = nullptr;
    TButton *BtnInserer = nullptr;

    void BtnAjoutClick(TObject *Sender);
    void BtnSupprimerClick(TObject *Sender);
    void BtnVoirClick(TObject *Sender);
    void BtnModifierClick(TObject *Sender);
    void BtnAccesClick(TObject *Sender);
    void BtnInsererClick(TObject *Sender);
};

extern TForm1 *Form1;

// The program's one list, shared by the six actions; empty at start.
extern TListe Liste;

// Sets S to the values of L in order, each followed by one blank; on the empty list, S stays
// empty and a notice goes to standard output (which may throw EInOutError).
void Afficher(TListe L, std::string &S);
