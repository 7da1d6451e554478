# The program's icon at every size it is shown, made at build time from one folder of drawings,
# packaging/icons/: listes-16.svg, listes-24.svg and listes-32.svg, each drawn on the pixel
# grid of its size, and listes.svg, drawn for 48 pixels and scalable, for every larger size.
# rsvg-convert (Debian's package librsvg2-bin) renders them.

set(LISTES_ICONS_DIR ${PROJECT_SOURCE_DIR}/packaging/icons)
set(LISTES_ICON_SIZES 16 24 32 48)
set(LISTES_ICON_SVG ${LISTES_ICONS_DIR}/listes.svg)

# listes_icon_drawing(SIZE VAR): the drawing made for SIZE pixels, in VAR.
function(listes_icon_drawing size var)
    if(EXISTS ${LISTES_ICONS_DIR}/listes-${size}.svg)
        set(${var} ${LISTES_ICONS_DIR}/listes-${size}.svg PARENT_SCOPE)
    else()
        set(${var} ${LISTES_ICON_SVG} PARENT_SCOPE)
    endif()
endfunction()

# listes_icon_pngs(DIR VAR [SIZE...]): renders the icon at each SIZE, by default every size
# of LISTES_ICON_SIZES, as DIR/listes-SIZE.png, with 32-bit colour; the files in VAR. Needs
# LISTES_RSVG_CONVERT.
function(listes_icon_pngs dir var)
    set(sizes ${ARGN})
    if(NOT sizes)
        set(sizes ${LISTES_ICON_SIZES})
    endif()
    set(pngs)
    foreach(size IN LISTS sizes)
        listes_icon_drawing(${size} drawing)
        set(png ${dir}/listes-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${LISTES_RSVG_CONVERT} --width ${size} --height ${size} --format png
                --output ${png} ${drawing}
            DEPENDS ${drawing}
            COMMENT "Rendering the icon at ${size} x ${size}"
            VERBATIM)
        list(APPEND pngs ${png})
    endforeach()
    set(${var} ${pngs} PARENT_SCOPE)
endfunction()

find_program(LISTES_RSVG_CONVERT rsvg-convert)
