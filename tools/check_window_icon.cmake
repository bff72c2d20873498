# The window icon tool on a 2 x 2 fixture: one opaque red pixel, two transparent green
# ones and a half-transparent blue one (made with ImageMagick, its colours given in hex:
# ImageMagick 6 and 7 round a fractional alpha such as 0.5 differently, to 127 and 128).
# Scaled to 1 x 1, colours are weighted by alpha: the mean alpha is (255 + 127) / 4 =
# 95.5 -> 0x60, red 255 * 255 / 382 -> 0xaa, blue 127 * 255 / 382 -> 0x55, and no green
# at all (an unweighted mean would have 0x80 green). At 2 x 2 the pixels stay as they
# are. A size that no icon's side is a multiple of is refused.
# Usage: cmake -DTOOL=... -DWORK=... -P check_window_icon.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
find_program(CONVERT convert REQUIRED)
execute_process(COMMAND ${CONVERT} -size 2x2 "xc:#00ff0000"
    -fill "#ff0000ff" -draw "point 0,0" -fill "#0000ff7f" -draw "point 1,1"
    PNG32:${WORK}/fixture.png
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "convert could not make the fixture (${status})")
endif()

execute_process(COMMAND ${TOOL} ${WORK}/icon.h 1,2 ${WORK}/fixture.png RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_window_icon failed on the fixture (${status})")
endif()
file(READ ${WORK}/icon.h header)
string(REGEX MATCH "windowIconData\\[\\] = {([^}]*)}" found "${header}")
string(REGEX REPLACE "[ \n]" "" data "${CMAKE_MATCH_1}")
set(expected "0x00000001,0x00000001,0x60aa0055,0x00000002,0x00000002,0xffff0000,0x00000000,0x00000000,0x7f0000ff,")
if(NOT data STREQUAL expected)
  message(FATAL_ERROR "the icon data is\n  ${data}\nnot\n  ${expected}")
endif()

execute_process(COMMAND ${TOOL} ${WORK}/refused.h 3 ${WORK}/fixture.png
  RESULT_VARIABLE status ERROR_VARIABLE message)
if(status EQUAL 0 OR NOT message MATCHES "multiple")
  message(FATAL_ERROR "a 3 px icon from a 2 px one was not refused (status ${status}: ${message})")
endif()
message(STATUS "the fixture's icon data: ${data}")
