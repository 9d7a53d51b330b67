# The real-window smoke test of the pikon executable under a virtual X display (xvfb-run, ImageMagick, python3).
add_test(NAME pikon_window_smoke
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/pikon_window_test.sh $<TARGET_FILE:pikon>)
set_tests_properties(pikon_window_smoke PROPERTIES TIMEOUT 120)
