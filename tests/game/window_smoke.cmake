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

# The stage takes the size the X server really gives the window after full-screen and resize requests,
# granted or not (no window manager grants full screen under Xvfb).
add_executable(kit_fullscreen_probe ${CMAKE_CURRENT_LIST_DIR}/../window/FullscreenWindowProbe.cpp)
target_compile_options(kit_fullscreen_probe PRIVATE ${PIKON_WARNINGS})
find_package(X11 REQUIRED)
target_link_libraries(kit_fullscreen_probe PRIVATE kit X11::X11)
add_test(NAME kit_fullscreen_window_size
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../window/fullscreen_window_test.sh $<TARGET_FILE:kit_fullscreen_probe>)
set_tests_properties(kit_fullscreen_window_size PROPERTIES TIMEOUT 200)
