# pikon_unity(TARGET): TARGET compiles its sources in batches of PIKON_UNITY_BATCH files, each batch one
# translation unit (a unity build). The headers and the inline code they instantiate are then compiled once
# per batch instead of once per file, which halves the sanitized build. Files of one target share a batch, so
# names at file scope (an anonymous namespace, a static function) must be unique within the target; a file
# that cannot be batched is marked with pikon_unity_skip. PIKON_UNITY=OFF compiles file by file.
option(PIKON_UNITY "Compile the libraries and test executables in batches of sources (unity build)" ON)
set(PIKON_UNITY_BATCH 12 CACHE STRING "Source files per unity batch")

function(pikon_unity target)
  if(PIKON_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PIKON_UNITY_BATCH})
  endif()
endfunction()

# pikon_unity_skip(PATTERN...): the files matching each PATTERN (a glob relative to the current source folder)
# are compiled on their own, outside the batches.
function(pikon_unity_skip)
  list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  file(GLOB files CONFIGURE_DEPENDS ${ARGN})
  if(files)
    set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
