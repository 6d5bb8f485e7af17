# The pictures built into the program: a data library at the bottom of the link graph.
# The content generator (content/) draws them into a table of constant arrays; the library
# holds only that table and the header-only lookup, so any folder may link it.
set(QUELLARO_PICTURE_TABLE_DIR "${PROJECT_BINARY_DIR}/content/generated")
set(QUELLARO_PICTURE_FILES_DIR "${PROJECT_BINARY_DIR}/content/pictures")
add_custom_command(
    OUTPUT "${QUELLARO_PICTURE_TABLE_DIR}/content/BinaryData.h" "${QUELLARO_PICTURE_TABLE_DIR}/content/BinaryData.cpp"
    COMMAND quellaro_content_generator pictures "${QUELLARO_PICTURE_TABLE_DIR}" "${QUELLARO_PICTURE_FILES_DIR}"
    DEPENDS quellaro_content_generator
    COMMENT "Drawing the embedded pictures"
    VERBATIM)
add_library(quellaro_embedded_pictures STATIC
    "${QUELLARO_PICTURE_TABLE_DIR}/content/BinaryData.cpp" "${QUELLARO_PICTURE_TABLE_DIR}/content/BinaryData.h")
target_include_directories(quellaro_embedded_pictures PUBLIC "${QUELLARO_PICTURE_TABLE_DIR}" "${PROJECT_SOURCE_DIR}")
