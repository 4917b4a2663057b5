# formsmith_add_gui_test(NAME name SOURCES ... LIBS ...)
# A GoogleTest program over real Qt widgets: its main() creates the
# QApplication on the offscreen platform and keeps settings in a temporary
# folder. Every test is registered with CTest.
# Qt's imported targets are visible per folder, so every includer finds them.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
include_guard(GLOBAL)

function(formsmith_add_gui_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gui_test_support.cpp)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Widgets Qt6::Test GTest::gtest)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${T_NAME} PRIVATE
    FORMSMITH_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    FORMSMITH_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  formsmith_warnings(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS gui)
endfunction()
