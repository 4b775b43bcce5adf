# Fails when a program imports a DLL that Windows itself does not ship, such as the compiler's
# runtime: the programs are linked so that they run on their own.
# Run as: cmake -DOBJDUMP=<objdump> -DPROGRAMS=<program;...> -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll msvcrt.dll ucrtbase.dll user32.dll advapi32.dll)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE headers
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  if(NOT imports)
    message(FATAL_ERROR "${program}: no imports found")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
      message(FATAL_ERROR "${program} needs ${dll}, which Windows does not ship")
    endif()
    message(STATUS "${program}: ${dll}")
  endforeach()
endforeach()
