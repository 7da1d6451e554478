/*
 * Initializes the application, creates its form, then hands control to Run.
 */
#include "Application.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
