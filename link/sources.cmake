# Files of link/: core files go to VARO_CORE_SOURCES, Qt files to VARO_GUI_SOURCES.
list(APPEND VARO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SerialPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Protocol.cpp
)
list(APPEND VARO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ProgressDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgressDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComPortDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/ComPortDlg.cpp
)
