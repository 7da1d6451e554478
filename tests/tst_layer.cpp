// The layer's parts that are the same with every toolkit: numbers as text, the error box's text
// and the title from the program's name.

#include "AppUtils.h"
#include "Check.h"
#include "SysUtils.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Numbers and errors.

struct IntToStrRow
{
    const char *tag;
    std::int32_t value;
    std::string text;
};

const IntToStrRow intToStrRows[] = {
    {"zero", 0, "0"},
    {"no grouping", 1234567, "1234567"},
    {"minus sign", -746, "-746"},
    {"smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {"largest", std::numeric_limits<std::int32_t>::max(), "2147483647"},
};

void intToStr()
{
    forEachRow(intToStrRows, [](const IntToStrRow &r) { COMPARE(IntToStr(r.value), r.text); });
}

void inOutErrorCarriesItsCode()
{
    try {
        throw EInOutError(105);
    } catch (const Exception &e) {
        COMPARE(e.Message(), std::string("Erreur E/S 105"));
        COMPARE(dynamic_cast<const EInOutError &>(e).ErrorCode(), 105);
    }
}

// The error box and the title.

struct TextRow
{
    const char *tag;
    std::string input;
    std::string output;
};

const TextRow errorBoxTextRows[] = {
    {"letter gets a period", "Indice hors limite", "Indice hors limite."},
    {"digit gets a period", "Erreur E/S 105", "Erreur E/S 105."},
    {"slash sorts after the period", "a/", "a/."},
    {"accented last letter", "Insérer é", "Insérer é."},
    {"exclamation mark kept", "La liste est vide !", "La liste est vide !"},
    {"blank kept", "fin ", "fin "},
    {"period kept", "fin.", "fin."},
    {"hyphen sorts before the period", "a-", "a-"},
    {"comma kept", "a,", "a,"},
    {"empty stays empty", "", ""},
};

void errorBoxText()
{
    forEachRow(errorBoxTextRows,
               [](const TextRow &r) { COMPARE(ErrorBoxText(r.input), r.output); });
}

const TextRow titleRows[] = {
    {"plain name", "listes", "listes"},
    {"folder and extension", "/usr/bin/LISTES.bin", "Listes"},
    {"cut at the first period", "MON.PROG.V2", "Mon"},
    {"first letter kept as it is", "lISTES", "listes"},
    {"period in the folder", "/opt/a.b/Prog", "Prog"},
    {"accented capitals", "ÉCOLE.exe", "École"},
    {"name that starts with a period", ".listes", ""},
#ifdef _WIN32
    {"backslashes separate folders", "C:\\Program Files\\Listes\\LISTES.EXE", "Listes"},
    {"slashes separate folders too", "C:/Program Files/Listes/LISTES.EXE", "Listes"},
    {"both in one path", "C:\\a.b/c\\PROG.EXE", "Prog"},
    {"network share", "\\\\serveur\\partage\\LISTES.EXE", "Listes"},
#else
    {"backslash is part of a name", "C:\\Program Files\\Listes\\LISTES.EXE",
     "C:\\program files\\listes\\listes"},
#endif
};

void title()
{
    forEachRow(titleRows, [](const TextRow &r) { COMPARE(ExeNameToTitle(r.input), r.output); });
}

} // namespace

int main(int argc, char *argv[])
{
    return runCases(argc, argv,
                    {
                        CASE(intToStr),
                        CASE(inOutErrorCarriesItsCode),
                        CASE(errorBoxText),
                        CASE(title),
                    });
}
