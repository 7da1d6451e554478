"""The window on small and scaled screens: wholly on the work area, at its place where it fits
there, otherwise moved up and left only as far as needed, and its controls within reach."""

from common.shared_cases import ELEVEN
from common.suite import case, check
from common.waits import wait_equal

# Each group's screen: its size, the toolkit's settings as a desktop sets them, the scale that
# they give, and where the frame goes, in the screen's pixels (left, top, width, height), to
# within slack pixels of the toolkit's rounding of a scaled window and frame.
SCREENS = {
    # 615 x 289 at (458, 222) is 1230 x 578 at (916, 444): moved left to end at 1920.
    "screen_1920x1080_scale_2": (1920, 1080, {"QT_SCALE_FACTOR": "2"}, 2,
                                 (690, 444, 1230, 578), 2),
    # 1076 x 506 at (801, 388): moved left and up to end at 1366 and 768.
    "screen_1366x768_scale_1.75": (1366, 768, {"QT_SCALE_FACTOR": "1.75"}, 1.75,
                                   (290, 262, 1076, 506), 2),
    "screen_1366x768_font_dpi_168": (1366, 768, {"QT_FONT_DPI": "168"}, 1.75,
                                     (290, 262, 1076, 506), 2),
    "screen_1366x768_screen_scale_2": (1366, 768, {"QT_SCREEN_SCALE_FACTORS": "2"}, 2,
                                       (136, 190, 1230, 578), 2),
    # Unscaled, the caption's buttons would end at 1073 on a netbook's 1024.
    "screen_1024x600": (1024, 600, {}, 1, (409, 222, 615, 289), 0),
    "screen_1366x768": (1366, 768, {}, 1, (458, 222, 615, 289), 0),
}


def work_area(session):
    """The work area that the window manager tells programs: (left, top, width, height)."""
    out = session.run(["xprop", "-root", "-notype", "_NET_WORKAREA"]).stdout
    return tuple(int(value) for value in out.partition("=")[2].split(",")[:4])


def near(actual, expected, slack):
    return all(abs(a - e) <= slack for a, e in zip(actual, expected))


def window_on_the_work_area(context, expected, slack):
    program = context.start()
    left, top, width, height = work_area(context.session)

    def frame():
        seen = program.frame()
        return expected if near(seen, expected, slack) else seen

    wait_equal(frame, expected, f"the frame's place and outer size, to within {slack} px")
    x, y, w, h = program.frame()
    check(left <= x and top <= y and x + w <= left + width and y + h <= top + height,
          f"the frame {(x, y, w, h)} is not wholly on the work area "
          f"{(left, top, width, height)}")
    program.click("Ajouter")
    program.click("Voir")
    wait_equal(program.edit_text, ELEVEN, "the edit box after Ajouter and Voir")


for group, (*_, expected, slack) in SCREENS.items():
    case(group, [(group, expected, slack)])(window_on_the_work_area)
