#pragma once

#include "Chaines.h"
#include "Forms.h"

#include <memory>
#include <string>

class TButton;
class TEdit;

namespace Ui {
class TFORM1;
}

class TForm1 : public TForm
{
public:
    TForm1();
    ~TForm1() override;

    TButton *BtnAjout;
    TButton *BtnSupprimer;
    TButton *BtnVoir;
    TEdit *Edit1;
    TButton *BtnModifier;
    TButton *BtnAcces;
    TButton *BtnInserer;

    void BtnAjoutClick(TObject *Sender);
    void BtnSupprimerClick(TObject *Sender);
    void BtnVoirClick(TObject *Sender);
    void BtnModifierClick(TObject *Sender);
    void BtnAccesClick(TObject *Sender);
    void BtnInsererClick(TObject *Sender);

private:
    std::unique_ptr<Ui::TFORM1> ui;
};

extern TForm1 *Form1;

// The program's one list, shared by the six actions; empty at start.
extern TListe Liste;

// Sets S to the values of L in order, each followed by one blank; on the empty list, S stays
// empty and a notice goes to standard output (which may throw EInOutError).
void Afficher(TListe L, std::string &S);
