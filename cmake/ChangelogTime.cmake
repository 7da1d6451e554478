# listes_changelog_time(CHANGELOG VARIABLE): sets VARIABLE to the time of the newest entry of the
# release notes CHANGELOG (Debian's format: its first " -- name <address>  date" line), in seconds
# since 1970-01-01 UTC; stops the configuration with one line when it has no such entry. For
# sources without their history, such as a `git archive` export (cmake/Reproducible.cmake).
#
# As a script, it prints that time: cmake -DCHANGELOG=packaging/changelog -P ChangelogTime.cmake

function(listes_changelog_time changelog variable)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    file(STRINGS ${changelog} trailers REGEX "^ -- ")
    list(LENGTH trailers count)
    if(count GREATER 0)
        list(GET trailers 0 newest)
    endif()
    if(count EQUAL 0 OR NOT newest MATCHES
            "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "No dated entry in ${changelog} to take the packages' time from: "
            "set SOURCE_DATE_EPOCH, or build from a git clone")
    endif()
    set(year ${CMAKE_MATCH_3})
    set(month_name ${CMAKE_MATCH_2})
    set(sign ${CMAKE_MATCH_7})
    set(fields)
    foreach(index 1 4 5 6 8 9)
        list(APPEND fields ${CMAKE_MATCH_${index}})
    endforeach()
    # Without leading zeros, which math() would not read as decimal.
    list(TRANSFORM fields REPLACE "^0([0-9])" "\\1")
    list(POP_FRONT fields day hour minute second offset_hours offset_minutes)
    list(FIND months ${month_name} month)
    if(month EQUAL -1)
        message(FATAL_ERROR "${changelog}: no month called ${month_name} in \"${newest}\"")
    endif()
    # Days from 1970-01-01 to the date, with years that start in March (leap days come last).
    math(EXPR month "${month} + 1")
    if(month LESS 3)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    math(EXPR time "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} ${sign} -1 * (${offset_hours} * 3600 + ${offset_minutes} * 60)")
    set(${variable} ${time} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    listes_changelog_time(${CHANGELOG} time)
    message("${time}")
endif()
