# Installation and the Debian package. The version comes from the project() call and nowhere else.

include(GNUInstallDirs)

set(ASKCARDS_MAINTAINER "askcards developers <askcards@example.org>"
    CACHE STRING "Who answers for the package: a name and a mail address")

# Games have a folder of their own on the systems that have man pages and Debian packages.
if(WIN32)
  set(ASKCARDS_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
else()
  set(ASKCARDS_INSTALL_PROGRAMDIR games)
endif()
install(TARGETS askcards askcards-noquit RUNTIME DESTINATION ${ASKCARDS_INSTALL_PROGRAMDIR})
# Stripping leaves the section where each compiler put its name (.comment), of no use to a
# program and left out of Debian's packages: wherever the install strips, as for the package,
# it goes too.
if(NOT WIN32)
  foreach(program IN ITEMS askcards askcards-noquit)
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ASKCARDS_INSTALL_PROGRAMDIR}/${program}")
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \"${installed}\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endforeach()
endif()

set(ASKCARDS_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)

# The page is dated by the latest release: the changelog's first entry ends in a line such as
# " -- name <address>  Mon, 04 Jan 2027 12:00:00 +0000", whose date goes in as 2027-01-04.
set(date_pattern ".*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) .*")
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog signatures REGEX "^ -- ${date_pattern}")
if(NOT signatures)
  message(FATAL_ERROR "doc/changelog has no entry that ends in a date")
endif()
list(GET signatures 0 latest)
string(REGEX REPLACE "${date_pattern}" "\\3;\\2;\\1" latest "${latest}")
list(POP_FRONT latest year month day)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${month} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(ASKCARDS_PAGE_DATE ${year}-${month}-${day})
# The page's authors are the package's maintainers, reached at their address.
string(REGEX REPLACE "^.*<(.*)>$" "\\1" ASKCARDS_MAINTAINER_ADDRESS "${ASKCARDS_MAINTAINER}")
configure_file(${PROJECT_SOURCE_DIR}/doc/askcards.6.in ${ASKCARDS_DOC_BUILD_DIR}/askcards.6 @ONLY)

# The copyright file in Debian's machine-readable form, its holder and licence text from LICENSE.
configure_file(${PROJECT_SOURCE_DIR}/doc/copyright.in ${ASKCARDS_DOC_BUILD_DIR}/copyright @ONLY)

# The README as installed: the pictures it shows stand beside it, not in doc/ as in the sources.
set(readme ${ASKCARDS_DOC_BUILD_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme_text)
string(REGEX REPLACE "(!\\[[^]]*\\]\\()doc/" "\\1" readme_text "${readme_text}")
file(WRITE ${readme}.new "${readme_text}")
file(COPY_FILE ${readme}.new ${readme} ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)

if(WIN32)
  # No manual pages there: the licence goes along under its own name.
  install(FILES ${readme} ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  # One page covers both programs; the second name is a link to it. Pages and the changelog are
  # gzipped at build time, as Debian ships them, where gzip is at hand; man reads plain pages as
  # well. -n leaves the name and time out of the header, so the same text always gives the same
  # bytes.
  find_program(ASKCARDS_GZIP gzip)
  set(page ${ASKCARDS_DOC_BUILD_DIR}/askcards.6)
  set(changelog ${ASKCARDS_DOC_BUILD_DIR}/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/doc/changelog ${changelog} COPYONLY)
  set(suffix "")
  if(ASKCARDS_GZIP)
    set(suffix .gz)
    add_custom_command(OUTPUT ${page}.gz ${changelog}.gz
                       COMMAND ${ASKCARDS_GZIP} -9 -n -k -f ${page} ${changelog}
                       DEPENDS ${page} ${changelog} VERBATIM)
  endif()
  set(link ${ASKCARDS_DOC_BUILD_DIR}/askcards-noquit.6${suffix})
  add_custom_command(OUTPUT ${link}
                     COMMAND ${CMAKE_COMMAND} -E create_symlink askcards.6${suffix} ${link}
                     DEPENDS ${page}${suffix} VERBATIM)
  add_custom_target(askcards_documents ALL DEPENDS ${page}${suffix} ${link} ${changelog}${suffix})
  install(FILES ${page}${suffix} ${link} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # The copyright file carries the licence.
  install(FILES ${readme} ${ASKCARDS_DOC_BUILD_DIR}/copyright ${changelog}${suffix}
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/doc/table.svg DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Windows programs go out as a plain archive; the Debian package is for the machine that builds it.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "askcards developers")
set(CPACK_PACKAGE_CONTACT ${ASKCARDS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ASKCARDS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it and indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Each side asks the other for a rank it holds, takes every card of that rank
the other hand gives up or else draws from the deck, and lays down books of
four; the side with more books when a hand runs out wins. The package holds
two programs: askcards, which can be quit by typing X at the question, and
askcards-noquit, which has no quit command. A numbered deal can be played
again with --deal.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
