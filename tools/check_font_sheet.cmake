# Regenerates the glyph sheet into OUTPUT and compares it byte for byte with EXPECTED.
# Usage: cmake -DTOOL=... -DFONT=... -DEXPECTED=... -DOUTPUT=... -P check_font_sheet.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${TOOL} ${FONT} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_font_sheet failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} differs from what the tool makes now (${OUTPUT}); "
                      "rebuild it with the font_sheet target")
endif()
