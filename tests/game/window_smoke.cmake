# The real-window smoke test of the pikon executable under a virtual X display (xvfb-run, ImageMagick, python3).
add_test(NAME pikon_window_smoke
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/pikon_window_test.sh $<TARGET_FILE:pikon>)
set_tests_properties(pikon_window_smoke PROPERTIES TIMEOUT 120)

# The game's start-up in a real window: the splash, then the title screen (a probe program reads world 1's
# maps in place of the levels not yet made).
add_executable(pikon_startup_probe ${CMAKE_CURRENT_LIST_DIR}/../window/StartupWindowProbe.cpp)
target_compile_options(pikon_startup_probe PRIVATE ${PIKON_WARNINGS})
target_link_libraries(pikon_startup_probe PRIVATE game pikon_assets)
add_test(NAME pikon_startup_window_smoke
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../window/startup_window_test.sh $<TARGET_FILE:pikon_startup_probe>)
set_tests_properties(pikon_startup_window_smoke PROPERTIES TIMEOUT 450)
