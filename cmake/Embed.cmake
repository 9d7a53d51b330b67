# pikon_embed_assets(TARGET DIR): a static library holding every file below DIR, looked up at run time
# by its path relative to DIR (its asset id). The bytes go in through the assembler's .incbin, so large
# files cost no compile time; the table is regenerated whenever a file is added or removed.
function(pikon_embed_assets target dir)
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE "${dir}" "${dir}/*")
  list(FILTER files EXCLUDE REGEX "(^|/)\\.")
  list(SORT files)
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${target}_data.S")
  set(src "${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp")
  set(asm_text "    .section .rodata\n")
  set(table "")
  set(i 0)
  foreach(f IN LISTS files)
    string(APPEND asm_text "    .balign 16\n    .global ${target}_a${i}\n${target}_a${i}:\n    .incbin \"${dir}/${f}\"\n    .global ${target}_a${i}_end\n${target}_a${i}_end:\n    .byte 0\n")
    string(APPEND decls "extern \"C\" const unsigned char ${target}_a${i}[], ${target}_a${i}_end[];\n")
    string(APPEND table "    {\"${f}\", ${target}_a${i}, static_cast<std::size_t>(${target}_a${i}_end - ${target}_a${i})},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND asm_text "    .section .note.GNU-stack,\"\",@progbits\n")
  file(CONFIGURE OUTPUT "${asm}" CONTENT "${asm_text}" @ONLY)
  file(CONFIGURE OUTPUT "${src}" CONTENT
"// Generated: the table of files embedded from ${dir}.
#include \"kit/EmbeddedFile.hpp\"
#include <cstddef>
#include <span>
${decls}
namespace {
const kit::EmbeddedFile files[] = {
${table}    {nullptr, nullptr, 0},
};
}
std::span<const kit::EmbeddedFile> ${target}_files() { return {files, ${i}}; }
" @ONLY)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_include/${target}.hpp" CONTENT
"// Generated: access to the files embedded from ${dir}.
#pragma once
#include \"kit/EmbeddedFile.hpp\"
#include <span>
std::span<const kit::EmbeddedFile> ${target}_files();
" @ONLY)
  add_library(${target} STATIC "${asm}" "${src}")
  target_link_libraries(${target} PUBLIC kit)
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/${target}_include")
  foreach(f IN LISTS files)
    set_property(SOURCE "${asm}" APPEND PROPERTY OBJECT_DEPENDS "${dir}/${f}")
  endforeach()
endfunction()

# pikon_nonempty(VAR): VAR, or a generated empty file while a layer has no source yet.
function(pikon_nonempty var)
  if(NOT ${var})
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/empty_layer.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Generated: this layer has no source yet.\n")
    set(${var} "${stub}" PARENT_SCOPE)
  endif()
endfunction()
