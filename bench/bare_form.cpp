// The yardstick of bench/startup: a plain Qt Widgets program with the same window as listes,
// "Form1" with its six buttons and its edit box at the same places, doing nothing else.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget form;
    form.setWindowTitle("Form1");
    form.resize(615, 289);
    const struct
    {
        const char *text;
        int x, y;
    } buttons[] = {{"Ajouter", 48, 16},  {"Supprimer", 168, 16}, {"Voir", 336, 80},
                   {"Modifier", 48, 72}, {"Recherche", 48, 168}, {"Insérer", 48, 120}};
    for (const auto &b : buttons)
        (new QPushButton(QString::fromUtf8(b.text), &form))->setGeometry(b.x, b.y, 75, 25);
    (new QLineEdit(&form))->setGeometry(224, 120, 305, 21);
    form.show();
    return application.exec();
}
