# Makes the table's picture afresh and fails when it differs from the one in the README.
execute_process(COMMAND ${TOOL} ${PICTURE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "askcards_table_picture failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PICTURE} ${COMMITTED}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "doc/table.svg is not the table the program shows now (made afresh: "
                      "${PICTURE}). Run `bash tools/picture` to make it again and commit it.")
endif()
