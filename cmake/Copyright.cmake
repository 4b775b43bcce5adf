# Who holds the copyright and the licence's text, read from LICENSE alone: --version gives the
# holder, the package's copyright file both.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(ASKCARDS_COPYRIGHT ${CMAKE_MATCH_1})
  elseif(DEFINED ASKCARDS_COPYRIGHT AND NOT (line STREQUAL "" AND license_text STREQUAL ""))
    # In the copyright file's form: each line of the text starts with a space, and a blank line
    # is a lone full stop.
    if(line STREQUAL "")
      set(line ".")
    endif()
    list(APPEND license_text " ${line}")
  endif()
endforeach()
list(JOIN license_text "\n" ASKCARDS_LICENSE_TEXT)
if(NOT DEFINED ASKCARDS_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
# The holder is compiled into the programs: a new LICENSE configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
