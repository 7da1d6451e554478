"""The README's pictures, taken in the same session as the cases: not run by CTest.

    tests/e2e/run_e2e.py --program build/listes --artifacts build/shots --shots docs docs
"""

import os

from cases_actions import ajouter, shown
from harness import wait_equal
from suite import case, equal


def shoot(context, program, name):
    x, y, width, height = program.frame()
    path = os.path.join(context.shots, name)
    context.session.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                         "+repage", "-strip", path])
    print(f"      {path}")


@case("docs")
def readme_pictures(context):
    program = context.start()
    ajouter(program)
    program.click("Insérer")
    program.click("Voir")
    wait_equal(program.edit_text, shown(1, 2, 3, 4, 5, 746, 6, 7, 8, 9, 10, 11),
               "the edit box after Voir")
    shoot(context, program, "listes.png")
    for _ in range(6):
        program.click("Supprimer")
    program.click("Supprimer")  # six values left: refused
    equal(program.wait_error_box(), ("listes", "Indice hors limite."), "the error box")
    shoot(context, program, "listes-erreur.png")
