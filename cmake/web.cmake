# The browser build, from the same CMakeLists through Emscripten's toolchain:
#   emcmake cmake -S . -B build-web/obj -DTOLLIVAR_WEB_OUT=build-web   (tools/build-web.sh)
# It compiles runtime/, game/, platform/web/ and the web entry of app/ once, and writes into
# TOLLIVAR_WEB_OUT what a web host serves and what the browser tests use:
#   index.html page.js loader.js phone.js manifest.json   the page shell (web/, tools/web-page.sh)
#   sw.js                       the service worker, named for the build (tools/web-worker.mjs)
#   tollivar.js tollivar.wasm   the compiled game
#   tollivar.data               the content package (tools/package-web-content.sh)
#   *.png                       the icons and the manifest's screenshots (the native game draws
#                               them: TOLLIVAR_NATIVE)
#   NAME.gz NAME.br             beside each script, page and package: the copies a server sends
#                               compressed
#   site/                       the game's site (its pages open relative to the page)
#   demo/                       the same game over the runtime's demo library (root Demo)
#   test/                       probes the browser tests run under Node
# Debian's emcc needs NODE_PATH=/usr/share/nodejs and EM_FROZEN_CACHE=1 in the environment.

set(TOLLIVAR_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Folder of the files a web host serves")
set(TOLLIVAR_WEB_CONTENT "${CMAKE_SOURCE_DIR}/content" CACHE PATH "Clip library packed for the page")
set(TOLLIVAR_WEB_ROOT "Ads" CACHE STRING "Root clip class of the packed library")
set(TOLLIVAR_NATIVE "" CACHE FILEPATH "The native game, which draws the page's icons and screenshots")
set(TOLLIVAR_TESTS OFF)
set(TOLLIVAR_BENCH OFF)
set(TOLLIVAR_DESKTOP OFF)

# Flags of every configuration alike: -Oz and LTO (with emmalloc, about 15% less to download
# than -Os, at no measurable frame cost) and -fexceptions. WebAssembly's own exceptions
# (-fwasm-exceptions) would leave out the JavaScript trampoline around each call that may
# throw (12.3 KB less gzipped WebAssembly, 14.6 KB less in all), and that build passes the
# three engines' suites with WebKitGTK's optimising tier off (3 of 3 runs). With the tier on,
# six copies of the WebKitGTK suites at once (load average 47-100), it failed more often than
# this build: 10 of 72 runs against 5 of 72 (the tier's traps and wrong numbers 2 and 2; a page
# or its worker not ready in time, or a lost WebDriver answer, 8 and 3, in the service
# worker's suite 7 and 3). Tried again on the build without the page's contract check (four
# copies of the WebKitGTK phone and worker suites at once, load average 15-40, the tier on, the
# two builds in turn): this build 16 of 16 runs clean, the -fwasm-exceptions one 11 of 16, four
# of the five with "Out of bounds memory access" in a play script's run.
# A phone's browser that fails costs more than the trampolines (web/README.md, WebKitGTK's
# optimising WebAssembly tier). No run-time type information (-fno-rtti): the names of the
# classes' type information were 15 KB of the gzipped WebAssembly; code asks a clip's class
# through rt::Clip::isKind instead of dynamic_cast. Exceptions keep the type information of
# what is thrown and caught.
foreach(config "" _DEBUG _RELEASE _RELWITHDEBINFO _MINSIZEREL)
  set(CMAKE_CXX_FLAGS${config} "")
  set(CMAKE_EXE_LINKER_FLAGS${config} "")
endforeach()
set(TV_WEB_FLAGS -Oz -flto -fexceptions -fno-rtti)
add_compile_options(${TV_WEB_FLAGS}
  # emcc does not search /usr/include; the header-only libraries are Debian's.
  "SHELL:-idirafter /usr/include"
  "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/compat/charconv_float.h")
add_link_options(${TV_WEB_FLAGS})
list(REMOVE_ITEM TV_WARNINGS -Wshadow=local) # GCC's spelling; emcc is clang

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Boost::headers INTERFACE IMPORTED)

# Called after the game's libraries: the page's platform, the entry and the outputs.
function(tv_web_outputs)
  set(out ${TOLLIVAR_WEB_OUT})
  set(src ${CMAKE_SOURCE_DIR})
  file(MAKE_DIRECTORY ${out}/demo ${out}/test)

  tv_sources(WEB_SRC platform/web)
  add_library(tv_web STATIC ${WEB_SRC})
  target_link_libraries(tv_web PUBLIC tv_runtime)
  target_compile_options(tv_web PRIVATE ${TV_WARNINGS})

  file(GLOB WEB_APP_SRC CONFIGURE_DEPENDS ${src}/app/web_*.cpp)
  add_executable(tollivar_web ${WEB_APP_SRC} ${src}/app/services.cpp)
  target_link_libraries(tollivar_web PRIVATE tv_web tv_game tv_runtime)
  target_compile_options(tollivar_web PRIVATE ${TV_WARNINGS})
  set_target_properties(tollivar_web PROPERTIES OUTPUT_NAME tollivar RUNTIME_OUTPUT_DIRECTORY ${out})
  # No file system: the page hands the game its data package's bytes (app/web_package.h). Of
  # Module, Emscripten's runtime reads only what web/page.js gives it; strings are decoded by
  # the browser's TextDecoder alone (every engine of the page has one).
  target_link_options(tollivar_web PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sFILESYSTEM=0 -sMALLOC=emmalloc -sEXPORTED_RUNTIME_METHODS=ccall
    -sINCOMING_MODULE_JS_API=[print,printErr,instantiateWasm,onAbort] -sTEXTDECODER=2
    "SHELL:--js-library ${src}/platform/web/table_mirror.js")
  set_property(TARGET tollivar_web APPEND PROPERTY LINK_DEPENDS ${src}/platform/web/table_mirror.js)
  # Binaryen's size passes once more, until they change nothing (emcc runs them once): 2% less
  # WebAssembly, 5 KB less gzipped. Only the features emcc's output has (no sign extension, no
  # bulk memory), so every engine that ran it before runs it.
  find_program(WASM_OPT wasm-opt REQUIRED) # Debian's binaryen, which emscripten depends on
  add_custom_command(TARGET tollivar_web POST_BUILD
    COMMAND ${WASM_OPT} -Oz --converge --mvp-features --enable-mutable-globals
      ${out}/tollivar.wasm -o ${out}/tollivar.wasm
    COMMENT "Shrinking tollivar.wasm" VERBATIM)

  # The content packages: packed again when a file of the library changes.
  set(packer ${src}/tools/package-web-content.sh ${src}/tools/strip-json-space.mjs
    ${src}/tools/pack-content.mjs ${src}/tools/first-content.mjs ${src}/tools/web-package.mjs)
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${TOLLIVAR_WEB_CONTENT}/*)
  # The library is held to the game's code here, by the native game (exit 2 and its message
  # when a name the code looks up is missing), and not by the page: what it packs is all the
  # page can be given, and the pack's hash refuses any other copy.
  add_custom_command(OUTPUT ${out}/tollivar.data
    COMMAND ${TOLLIVAR_NATIVE} --headless --no-render --script ${src}/web/content-check.play
      --content ${TOLLIVAR_WEB_CONTENT} --root ${TOLLIVAR_WEB_ROOT}
    COMMAND ${src}/tools/package-web-content.sh ${TOLLIVAR_WEB_CONTENT} ${TOLLIVAR_WEB_ROOT} ${out}
    DEPENDS ${content} ${packer} ${TOLLIVAR_NATIVE} ${src}/web/content-check.play
    COMMENT "Packing ${TOLLIVAR_WEB_CONTENT} for the page" VERBATIM)
  file(GLOB_RECURSE demo CONFIGURE_DEPENDS ${src}/tests/runtime/data/demo/*)
  add_custom_command(OUTPUT ${out}/demo/tollivar.data
    COMMAND ${src}/tools/package-web-content.sh ${src}/tests/runtime/data/demo Demo ${out}/demo
    DEPENDS ${demo} ${packer} COMMENT "Packing the demo library for the page" VERBATIM)

  # The page's icons and the manifest's screenshots, drawn by the native game from the title's
  # art and a play script (it must be built first: TOLLIVAR_NATIVE, as tools/build-web.sh does).
  if(NOT EXISTS "${TOLLIVAR_NATIVE}")
    message(FATAL_ERROR "TOLLIVAR_NATIVE must name the native game (build/tollivar), which "
      "draws the page's icons; tools/build-web.sh builds one when there is none")
  endif()
  set(pictures favicon-32.png apple-touch-icon.png icon-192.png icon-512.png
    icon-maskable-192.png icon-maskable-512.png screenshot-title.png screenshot-room.png)
  list(TRANSFORM pictures PREPEND ${out}/ OUTPUT_VARIABLE picture_files)
  file(GLOB_RECURSE game_content CONFIGURE_DEPENDS ${src}/content/*)
  add_custom_command(OUTPUT ${picture_files}
    COMMAND ${TOLLIVAR_NATIVE} --icons ${out}
    COMMAND ${TOLLIVAR_NATIVE} --headless --script ${src}/web/screenshots.play --shots ${out}
    DEPENDS ${TOLLIVAR_NATIVE} ${src}/web/screenshots.play ${game_content}
    COMMENT "Drawing the page's icons and screenshots" VERBATIM)

  # The page shell, stamped with what the build made (tools/web-page.sh), its service worker,
  # and the demo's page, which loads the one compiled game from the folder above.
  set(page_files index.html page.js loader.js phone.js manifest.json sw.js)
  list(TRANSFORM page_files PREPEND ${out}/ OUTPUT_VARIABLE page_outputs)
  set(page_sources index.html page.js loader.js phone.js manifest.json sw.js)
  list(TRANSFORM page_sources PREPEND ${src}/web/)
  add_custom_command(OUTPUT ${page_outputs} ${out}/demo/index.html
    COMMAND ${src}/tools/web-page.sh ${src} ${out}
    DEPENDS ${page_sources} ${src}/tools/web-page.sh ${src}/tools/page-policy.mjs
      ${src}/tools/canvas-codes.mjs ${src}/platform/web/canvas_codes.h
      ${src}/tools/web-worker.mjs ${src}/tools/wrap-web-script.mjs ${src}/tools/minify-web.mjs
      tollivar_web ${out}/tollivar.data
      ${out}/demo/tollivar.data ${picture_files}
    COMMENT "Writing the page, its policy and its service worker" VERBATIM)

  # What a player downloads, compressed beside itself; prints the totals on every build.
  set(shipped index.html loader.js phone.js page.js manifest.json sw.js tollivar.js
    tollivar.wasm tollivar.data)
  add_custom_target(tv_web_files ALL
    COMMAND node ${src}/tools/compress-web.mjs ${shipped}
    WORKING_DIRECTORY ${out}
    DEPENDS tollivar_web ${out}/tollivar.data ${page_outputs} ${out}/demo/index.html
      ${out}/demo/tollivar.data
    COMMENT "Compressing what a player downloads" VERBATIM)

  # The game's site, copied whole each build (a removed page goes too).
  add_custom_target(tv_web_site ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}/site
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${src}/site ${out}/site VERBATIM)

  add_executable(charconv_probe ${src}/web/tests/probes/charconv_probe.cpp)
  target_compile_options(charconv_probe PRIVATE ${TV_WARNINGS})
  set_target_properties(charconv_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out}/test)
  target_link_options(charconv_probe PRIVATE -sENVIRONMENT=node)

  add_executable(content_pack_probe ${src}/web/tests/probes/content_pack_probe.cpp)
  target_link_libraries(content_pack_probe PRIVATE tv_runtime)
  target_compile_options(content_pack_probe PRIVATE ${TV_WARNINGS})
  set_target_properties(content_pack_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out}/test)
  target_link_options(content_pack_probe PRIVATE -sENVIRONMENT=node -sNODERAWFS=1)
endfunction()
