# TV_WARNINGS: the warning flags every target of ours compiles with, spelled for the compiler in
# use (g++, clang++; emcc is clang). CMAKE_COMPILE_WARNING_AS_ERROR makes them errors: ./test and
# CI turn it on; a player's build (./play) leaves it off, so that a newer compiler's new warning
# does not stop the game from building.
set(TV_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A local that hides another local of the same function (not a member, not a global).
  list(APPEND TV_WARNINGS -Wshadow=local)
  if(TOLLIVAR_SANITIZE)
    # g++ 12 warns falsely of uninitialised reads inside libstdc++'s <regex> when it
    # instruments; the warning stays on in every other build.
    list(APPEND TV_WARNINGS -Wno-maybe-uninitialized)
  endif()
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # clang has no local-only spelling: -Wshadow also names a local that hides a global.
  list(APPEND TV_WARNINGS -Wshadow)
endif()
