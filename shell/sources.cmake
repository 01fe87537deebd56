# Files of shell/: core files go to VARO_CORE_SOURCES, Qt files to VARO_GUI_SOURCES.
list(APPEND VARO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Lang.cpp
)
list(APPEND VARO_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Relabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogButtons.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogButtons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtPrompts.h
  ${CMAKE_CURRENT_LIST_DIR}/QtPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandIds.h
  ${CMAKE_CURRENT_LIST_DIR}/Accelerators.h
  ${CMAKE_CURRENT_LIST_DIR}/Accelerators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VaroApp.h
  ${CMAKE_CURRENT_LIST_DIR}/VaroApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrame.h
  ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VaroView.h
  ${CMAKE_CURRENT_LIST_DIR}/VaroView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/LanguageDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../res/icons.qrc
  ${CMAKE_CURRENT_LIST_DIR}/PrintView.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintView.cpp
)
