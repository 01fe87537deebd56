# Files of service/: core files go to VARO_CORE_SOURCES, Qt files to VARO_GUI_SOURCES.
list(APPEND VARO_CORE_SOURCES
)
list(APPEND VARO_GUI_SOURCES
)
