# The flags Debian's own tools build a package's programs with, every hardening feature on: the
# fortified C library calls, the strong stack protector, and relocations read-only and bound
# at start-up. Set for the package, taken from dpkg-buildflags so that they follow the system's
# tools; other builds keep their own. The package preset's build type, None, adds no flags of its
# own, as in Debian's own builds, so that these are the whole of them.
option(ASKCARDS_DEBIAN_BUILD_FLAGS "Build with the flags dpkg-buildflags gives, all hardening on" OFF)
if(ASKCARDS_DEBIAN_BUILD_FLAGS)
  find_program(ASKCARDS_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT ASKCARDS_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "ASKCARDS_DEBIAN_BUILD_FLAGS takes the flags from dpkg-buildflags (package "
                        "dpkg-dev), which is missing; -DASKCARDS_DEBIAN_BUILD_FLAGS=OFF builds without them")
  endif()
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    # From the source folder, whose path the flags map to "." in what is built.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${ASKCARDS_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE debian_${kind}
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
endif()
