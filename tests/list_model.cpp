// The tests' model of the list (ListModel.h) as a program of its own, for the end-to-end cases,
// which ask it for the list's part of what a button does. One request a line on standard
// input, named as the list module's operations, one answer a line on standard output, written
// out at once:
//   Longueur | Acces I | Inserer I X | Supprimer I | Position X | Modifier X | Valeurs
// answered "ok", followed by the value that Longueur, Acces or Position gives or by the list's
// values for Valeurs, or by the refusal's text. A request that it cannot read is answered
// "requête illisible : " and the request. It ends at the end of its input.

#include "ListModel.h"

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string Said(const ListModel::Outcome &outcome, bool valued)
{
    if (outcome.refusal != nullptr)
        return outcome.refusal;
    return valued ? "ok " + std::to_string(outcome.value) : "ok";
}

std::string Answer(ListModel &model, const std::string &line)
{
    std::istringstream request(line);
    std::string name;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::string answer;
    request >> name;
    if (name == "Longueur")
        answer = Said(model.longueur(), true);
    else if (name == "Acces" && request >> a)
        answer = Said(model.acces(a), true);
    else if (name == "Inserer" && request >> a >> b)
        answer = Said(model.inserer(a, b), false);
    else if (name == "Supprimer" && request >> a)
        answer = Said(model.supprimer(a), false);
    else if (name == "Position" && request >> a)
        answer = Said(model.position(a), true);
    else if (name == "Modifier" && request >> a)
        answer = Said(model.modifier(a), false);
    else if (name == "Valeurs") {
        answer = "ok";
        for (const std::int32_t value : model.values())
            answer += ' ' + std::to_string(value);
    }
    if (answer.empty() || !(request >> std::ws).eof())
        return "requête illisible : " + line;
    return answer;
}

} // namespace

int main()
{
    ListModel model;
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << Answer(model, line) << std::endl;
    return 0;
}
