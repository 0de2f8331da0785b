# The contract's tables and harness, the same sources for every driver.
set(VORLANTIS_CONTRACT_TABLES
    ${CMAKE_CURRENT_LIST_DIR}/contract.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gdi_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_test.cpp)
