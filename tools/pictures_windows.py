"""Takes the README's picture of the Windows program under Wine, in an X session of its own:

    tools/pictures-windows [--build build-win] [--into docs]

listes-windows.png shows the window after Ajouter, Insérer and Voir: the window with its
frame (openbox's), cut out of the screen. The build folder is a cross build (./test makes
build-win/); its Wine prefix is made if need be and its server stopped at the end, so do not
run this while that build's tests run.
"""

import argparse
import os
import subprocess
import sys
import tempfile

from common.shared_cases import the_pictures_list
from common.suite import Context
from windows.session import WINE_RUN, WineSession

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def shoot(session, program, path):
    x, y, width, height = program.x_active_window()
    left, right, top, bottom = session.frame_extents(session.active_window())
    session.run(["import", "-window", "root", "-crop",
                 f"{width + left + right}x{height + top + bottom}+{x - left}+{y - top}",
                 "+repage", "-strip", path])
    print(path)


def take_picture(context, into):
    program = context.start()
    the_pictures_list(program)
    context.session.run(["xdotool", "mousemove", "0", "0"])  # the pointer out of the picture
    shoot(context.session, program, os.path.join(into, "listes-windows.png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-win"))
    parser.add_argument("--into", default=os.path.join(ROOT, "docs"))
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    program = os.path.join(build, "listes.exe")
    driver = os.path.join(build, "tests", "e2e", "windows", "listes_driver.exe")
    prefix = os.path.join(build, "wineprefix")
    for path in (program, driver):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: cross-build {build} first (./test does)")
    os.makedirs(options.into, exist_ok=True)
    subprocess.run([WINE_RUN, prefix, "--setup"], check=True, stdout=subprocess.DEVNULL)
    try:
        with WineSession(prefix, driver) as session:
            context = Context(session, program, tempfile.mkdtemp(dir=session.home))
            try:
                take_picture(context, os.path.abspath(options.into))
            finally:
                context.end()
    finally:
        subprocess.run([WINE_RUN, prefix, "--cleanup"], check=True)


if __name__ == "__main__":
    main()
