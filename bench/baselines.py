"""Makes the benchmarks' yardsticks from the form's .ui at build time, so that they always show
the same window as the program:

    baselines.py qt LAYOUT.ui bare_form.cpp                        bench/startup's: a plain
                                                                   Qt Widgets program
    baselines.py web LAYOUT.ui web_start.html --style FORMS.css    bench/web_start's: the form
                                                                   as static HTML

Each is the form with its caption, its size and its controls at their places, doing nothing
else; the static page draws it with the web back end's own style of the forms (its dom.css).
The .ui is read by platform/uiform.py, which must be on the import path.
"""

import argparse
import html
import pathlib
import sys

import uiform
from uilayout import cpp_string, write_if_changed

QT = """// Made from {source} at build time: the yardstick of bench/startup, a plain Qt Widgets
// program with the same window as listes, "{caption}" with its controls at the same places,
// doing nothing else.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{{
    QApplication application(argc, argv);
    QWidget form;
    form.setWindowTitle(QString::fromUtf8({caption_literal}));
    form.resize({width}, {height});
{controls}
    form.show();
    return application.exec();
}}
"""

WEB = """<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=640">
<title>{caption}</title>
<!-- Made from {source} at build time: bench/web_start's yardstick, the form that listes.html
     shows, with its {count} controls, as static HTML with no script. -->
<style>
body {{ margin: 0; }}
{style}
</style>
</head>
<body>
<div class="form" id="{name}" style="{form_style}">
<div class="caption">{caption}</div>
<div class="client">
{controls}
</div>
</div>
</body>
</html>
"""


def style(rect):
    x, y, width, height = rect
    return f"left: {x}px; top: {y}px; width: {width}px; height: {height}px"


def qt(form, source):
    lines = []
    for control in form.controls:
        x, y, width, height = control.rect
        if control.kind == "TButton":
            made = (f"new QPushButton(QString::fromUtf8({cpp_string(control.text)}), &form)")
        else:
            made = "new QLineEdit(&form)"
        lines.append(f"    ({made})->setGeometry({x}, {y}, {width}, {height});")
    return QT.format(source=source, caption=form.caption or "", width=form.rect[2],
                     height=form.rect[3], caption_literal=cpp_string(form.caption or ""),
                     controls="\n".join(lines))


def web(form, source, forms_style):
    lines = []
    for control in form.controls:
        if control.kind == "TButton":
            lines.append(f'<button type="button" id="{control.name}" style="{style(control.rect)}">'
                         f"{html.escape(control.text)}</button>")
        else:
            lines.append(f'<input type="text" id="{control.name}" style="{style(control.rect)}">')
    caption = html.escape(form.caption or "")
    return WEB.format(source=source, caption=caption, count=len(form.controls), name=form.name,
                      style=forms_style.strip(), form_style=style(form.rect),
                      controls="\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["qt", "web"])
    parser.add_argument("layout", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("--style", type=pathlib.Path,
                        help="the web back end's style of the forms, for web")
    args = parser.parse_args()
    if args.kind == "web" and not args.style:
        parser.error("web needs --style")
    try:
        form = uiform.read(args.layout)
    except uiform.LayoutError as error:
        print(f"{args.layout}: {error}", file=sys.stderr)
        return 1
    if args.kind == "qt":
        text = qt(form, args.layout.name)
    else:
        text = web(form, args.layout.name, args.style.read_text(encoding="utf-8"))
    write_if_changed(args.output, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
