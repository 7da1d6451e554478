#pragma once

#include <string>
#include <string_view>

// A control's place and size in its parent's client area, or a form's outer rectangle on the
// screen, in pixels at 96 dots per inch.
struct TBounds
{
    int Left;
    int Top;
    int Width;
    int Height;
};

// A form's font: the family's name and the size in whole points.
struct TFont
{
    std::string_view Name;
    int Size;
};

// The height in whole pixels of the characters of a font of points points at dpi dots per inch,
// rounded to the nearest.
int FontHeight(int points, int dpi);

// The error box's text: message, with "." appended when it is not empty and its last
// character's code sorts after that of ".".
std::string ErrorBoxText(const std::string &message);

// The default title: the file name without its folder and from its first "." on, every
// letter after the first in lower case.
std::string ExeNameToTitle(const std::string &path);
