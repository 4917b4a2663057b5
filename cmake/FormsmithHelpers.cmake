# Shared build settings: warnings, sanitizers, the Qt libraries and test registration.

function(formsmith_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Werror=return-type)
  if(FORMSMITH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(formsmith_sanitize target)
  if(FORMSMITH_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# formsmith_qt_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static Qt library formsmith_<name>, also known as Formsmith::<name>, with
# moc, the include path from src/ and the same warnings and sanitizers as the core.
function(formsmith_qt_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(formsmith_${name} STATIC ${L_SOURCES})
  add_library(Formsmith::${name} ALIAS formsmith_${name})
  set_target_properties(formsmith_${name} PROPERTIES AUTOMOC ON)
  target_include_directories(formsmith_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(formsmith_${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  formsmith_warnings(formsmith_${name})
  formsmith_sanitize(formsmith_${name})
endfunction()

# formsmith_add_test(NAME name SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers every test in it with CTest.
function(formsmith_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE
    FORMSMITH_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    FORMSMITH_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  formsmith_warnings(${T_NAME})
  formsmith_sanitize(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# formsmith_add_gui_test(NAME name SOURCES ... LIBS ...)
# A GoogleTest program over real Qt widgets. Its main() comes from
# tests/support/gui: one QApplication on the offscreen platform, settings kept
# in a temporary folder. Every test is registered with CTest under the label gui.
function(formsmith_add_gui_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} formsmith_gui_test_support)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${T_NAME} PRIVATE
    FORMSMITH_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    FORMSMITH_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    FORMSMITH_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
  formsmith_warnings(${T_NAME})
  formsmith_sanitize(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS gui)
endfunction()

# add_subdirectory that remembers what it added, so that a folder listed in
# FORMSMITH_EXTRA_DIRS which is already part of the build is not added twice.
function(formsmith_subdirectory dir)
  get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(added GLOBAL PROPERTY FORMSMITH_ADDED_DIRS)
  if(abs IN_LIST added)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY FORMSMITH_ADDED_DIRS ${abs})
  add_subdirectory(${dir})
endfunction()
