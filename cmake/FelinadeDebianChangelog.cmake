# felinade_debian_changelog(<CHANGELOG.md> <output> <release> <maintainer>)
#
# Writes the Debian change log of the package from the users' change log, so that the two
# never drift apart: each "## VERSION (YYYY-MM-DD)" release becomes an entry
# "felinade (VERSION-RELEASE) unstable; urgency=medium" with its "- " items as "  * " lines
# (their indented further lines follow as they are), signed by the maintainer on that date.
# The tree is configured again when the change log changes.

# The English weekday and month of a date, for the RFC 5322 date of an entry.
function(felinade_rfc5322_date year month day out)
  # Zeller's congruence: January and February count as months 13 and 14 of the year before.
  # "1MM - 100" reads a month or day with a leading zero as the decimal number it is.
  set(y ${year})
  math(EXPR m "1${month} - 100")
  math(EXPR day "1${day} - 100")
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR h "(${day} + (13 * (${m} + 1)) / 5 + ${y} % 100 + (${y} % 100) / 4 + (${y} / 100) / 4 + 5 * (${y} / 100)) % 7")
  set(weekdays Sat Sun Mon Tue Wed Thu Fri)
  list(GET weekdays ${h} weekday)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR month_index "1${month} - 101")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(felinade_debian_changelog changelog output release maintainer)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${changelog})
  file(STRINGS ${changelog} lines)
  set(text "")
  set(version "")
  set(trailer "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      felinade_rfc5322_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} date)
      if(trailer)
        string(APPEND text "${trailer}\n")
      endif()
      string(APPEND text "felinade (${version}-${release}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${date}\n")
    elseif(line MATCHES "^## ")
      message(FATAL_ERROR "${changelog}: \"${line}\" is not \"## VERSION (YYYY-MM-DD)\"")
    elseif(version AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT version)
    message(FATAL_ERROR "${changelog} names no release")
  endif()
  file(STRINGS ${changelog} headings REGEX "^## ")
  list(GET headings 0 newest)
  if(NOT newest MATCHES "^## ${PROJECT_VERSION} ")
    message(WARNING "${changelog}: the newest release is not ${PROJECT_VERSION}; "
                    "write its changes there (the package check fails without them)")
  endif()
  file(WRITE ${output}.new "${text}${trailer}")
  # Rewritten only when it changes, so that the package's files are not made again for nothing.
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()
