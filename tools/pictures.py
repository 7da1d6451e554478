"""Takes the README's pictures of the built program, in a real X session of its own:

    tools/pictures [--program build/listes] [--into docs]

listes.png shows the window after Ajouter, Insérer and Voir, listes-erreur.png the error box
after a refused Supprimer; each is the window with its frame, cut out of the screen.
"""

import argparse
import os
import tempfile

from common.shared_cases import HORS_LIMITE, the_pictures_list
from common.suite import Context
from linux.session import AtspiSession

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def shoot(session, program, path):
    x, y, width, height = program.frame()
    session.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                 "-strip", path])
    print(path)


def take_pictures(context, into):
    program = context.start()
    the_pictures_list(program)
    shoot(context.session, program, os.path.join(into, "listes.png"))
    for _ in range(6):
        program.click("Supprimer")
    program.click("Supprimer")  # six values left: refused
    program.check_error_box(HORS_LIMITE)
    shoot(context.session, program, os.path.join(into, "listes-erreur.png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "listes"))
    parser.add_argument("--into", default=os.path.join(ROOT, "docs"))
    options = parser.parse_args()
    os.makedirs(options.into, exist_ok=True)
    with AtspiSession() as session:
        context = Context(session, os.path.abspath(options.program),
                          tempfile.mkdtemp(dir=session.home))
        try:
            take_pictures(context, os.path.abspath(options.into))
        finally:
            context.end()


if __name__ == "__main__":
    main()
