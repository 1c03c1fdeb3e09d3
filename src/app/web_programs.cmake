# The program for the browser (make web): the same show as programs.cmake's
# two, as one wasm module a page instantiates once per showing (createTessel),
# at the size the page asks (--size=WxH).
#
# The frame loop stays the ordinary one: where a call must wait for the
# browser (the question and message dialogs, the next animation frame at the
# buffer swap) the backend yields to it under Asyncify. Only the functions on
# a call path to those waits are instrumented: indirect calls are taken never
# to wait, except in the functions named in web/asyncify_add.txt: the loading
# bar's progress report is called through a pointer out of DemoInit, which the
# optimiser may inline into RunShow or main (a name that matches nothing only
# warns). The names are in a file, one a line, since a list on the command
# line is split at every comma, those between a function's parameters too.
set(web_entry app/web/main_web.cpp)
set(web_program_options
  -sMODULARIZE=1
  -sEXPORT_NAME=createTessel
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=callMain
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_ADD=@${CMAKE_CURRENT_LIST_DIR}/web/asyncify_add.txt
  # The page's functions that wait (platform/window/window_web.js). The
  # music player's wait for its first sound (emscripten_sleep, in
  # music_player.cpp) is Emscripten's own, which Asyncify knows by itself.
  -sASYNCIFY_IMPORTS=[PageAskYesNo,PageShowMessage,PageNextFrame]
  # The lists above are matched against function names: keep them.
  --profiling-funcs)

# One program draws any size: the page passes --size=WxH, the one it picked.
add_executable(tessel ${web_entry})
target_link_libraries(tessel PRIVATE tessel_memory tessel_screen_runtime tessel_show
  tessel_core tessel_music tessel_glyphs tessel_window)
target_link_options(tessel PRIVATE ${web_program_options})
tessel_web_program(tessel)
# Inside the instance's scope: its timers and frames followed, so that the
# page can give back all of a showing's when it ends.
set(showing_scope ${CMAKE_SOURCE_DIR}/src/platform/page/showing_scope_web.js)
target_link_options(tessel PRIVATE "SHELL:--pre-js ${showing_scope}")
set_property(TARGET tessel APPEND PROPERTY LINK_DEPENDS ${showing_scope})
# build-web/tessel.js and its tessel.wasm, beside the page.
set_target_properties(tessel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
