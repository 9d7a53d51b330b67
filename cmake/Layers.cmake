# pikon_layer_root(TARGET FOLDER): TARGET exports an include root that holds only a link to FOLDER, so
# `#include "FOLDER/…"` keeps working while the rest of the tree stays out of reach. A layer sees its own
# folder and those of the layers it links; an upward include is "No such file".
function(pikon_layer_root target folder)
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
