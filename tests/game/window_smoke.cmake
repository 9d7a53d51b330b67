# The pikon executable in a real window under a virtual X display (xvfb-run, xdotool, python3), driven by key
# presses: the splash, the title, the stage select, level 1-1, a jump, the pause menu and the ways out (the
# menus, the window's close request, SIGTERM, SIGHUP). window_pixels reads what the window shows.
find_package(X11 REQUIRED)
add_executable(window_pixels ${CMAKE_CURRENT_LIST_DIR}/../window/WindowPixels.cpp)
target_compile_options(window_pixels PRIVATE ${PIKON_WARNINGS})
target_link_libraries(window_pixels PRIVATE X11::X11)
# One test a part, each with a display of its own.
foreach(part menus close SIGTERM SIGHUP)
  add_test(NAME pikon_window_smoke.${part}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/pikon_window_test.sh $<TARGET_FILE:pikon> $<TARGET_FILE:window_pixels> ${part})
  set_tests_properties(pikon_window_smoke.${part} PROPERTIES TIMEOUT 300)
endforeach()

# The stage takes the size the X server really gives the window after full-screen and resize requests,
# granted or not (no window manager grants full screen under Xvfb).
add_executable(kit_fullscreen_probe ${CMAKE_CURRENT_LIST_DIR}/../window/FullscreenWindowProbe.cpp)
target_compile_options(kit_fullscreen_probe PRIVATE ${PIKON_WARNINGS})
target_link_libraries(kit_fullscreen_probe PRIVATE kit X11::X11)
add_test(NAME kit_fullscreen_window_size
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../window/fullscreen_window_test.sh $<TARGET_FILE:kit_fullscreen_probe>)
set_tests_properties(kit_fullscreen_window_size PROPERTIES TIMEOUT 200)

# Two games on one data folder: the second one says so and does not start; a killed one leaves no lock.
add_test(NAME pikon_second_instance
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/second_instance_test.sh $<TARGET_FILE:pikon>)
set_tests_properties(pikon_second_instance PROPERTIES TIMEOUT 200)

# A game's end on a hung disk in a real window: a box only after the window's close, once the process has ended
# and its data folder is free, a file a line; none after a signal.
add_executable(kit_quit_probe ${CMAKE_CURRENT_LIST_DIR}/../window/QuitProbe.cpp)
target_compile_options(kit_quit_probe PRIVATE ${PIKON_WARNINGS})
target_link_libraries(kit_quit_probe PRIVATE kit)
add_test(NAME kit_quit_box
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../window/quit_box_test.sh $<TARGET_FILE:kit_quit_probe>)
set_tests_properties(kit_quit_box PROPERTIES TIMEOUT 300)
