# Files of service/: core files go to VARO_CORE_SOURCES, Qt files to VARO_GUI_SOURCES.
list(APPEND VARO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Sha256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServiceCode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CalibrationTransfer.cpp
)
list(APPEND VARO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ServiceMode.h
  ${CMAKE_CURRENT_LIST_DIR}/ServiceMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasswordDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/PasswordDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestModeDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/TestModeDlg.cpp
)
