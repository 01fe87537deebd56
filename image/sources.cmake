# Files of image/: core files go to VARO_CORE_SOURCES, Qt files to VARO_GUI_SOURCES.
list(APPEND VARO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MemoryImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Codecs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToneTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VaroDoc.cpp
)
list(APPEND VARO_GUI_SOURCES
)
