# The tests' copy of the program's fixed texts for C++ (the unit tests, fuzz targets and
# benchmarks): tests/common/texts.json written out as texts.h, constants compiled into each
# program, so that a test built for Windows, s390x, aarch64 or the browser needs no file at run
# time. The target testtexts puts the header on a program's include path.
set(texts_json ${PROJECT_SOURCE_DIR}/tests/common/texts.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${texts_json})
file(READ ${texts_json} texts_data)

# A text as a C++ string literal: the escapes that the texts need, and no other control byte.
function(texts_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(ASCII 7 bell)
  string(REPLACE "${bell}" "\\a" text "${text}")
  foreach(code RANGE 1 31)
    string(ASCII ${code} c)
    string(FIND "${text}" "${c}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${texts_json}: a text holds control code ${code}, which texts.cmake does not write")
    endif()
  endforeach()
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

foreach(name menu prompt invalid heading)
  string(JSON text GET "${texts_data}" ${name})
  texts_literal("${text}" lit_${name})
endforeach()
# ASK is indexed by the option's key less 'a', so the keys run from a without a gap.
string(JSON nkeys LENGTH "${texts_data}" questions)
math(EXPR last "${nkeys} - 1")
set(letters a b c d e f g h i j k l m n o p q r s t u v w x y z)
set(ask "")
foreach(i RANGE ${last})
  list(GET letters ${i} letter)
  string(JSON key MEMBER "${texts_data}" questions ${i})
  if(NOT key STREQUAL letter)
    message(FATAL_ERROR "${texts_json}: question ${i} is for \"${key}\", not \"${letter}\"")
  endif()
  string(JSON value GET "${texts_data}" questions ${key} 0)
  string(JSON error GET "${texts_data}" questions ${key} 1)
  texts_literal("${value}${error}" lit)
  string(APPEND ask "    ${lit},\n")
endforeach()

set(texts_dir ${PROJECT_BINARY_DIR}/texts)
file(CONFIGURE OUTPUT ${texts_dir}/texts.h @ONLY CONTENT
"// Made by cmake/texts.cmake from tests/common/texts.json, which the test scripts and the
// JavaScript tests read too: the program's fixed texts as the C++ tests, fuzz targets and
// benchmarks expect them. Edit the JSON file, not this one.
#pragma once

namespace texts {

// The menu, a blank line after it, as the program writes it.
inline constexpr char MENU[] = @lit_menu@;
// The choice prompt; piped, the program ends its line once the key is read.
inline constexpr char PROMPT[] = @lit_prompt@;
// A key that is no option: a bell and the message, then the menu again.
inline constexpr char INVALID[] = @lit_invalid@;
// The heading written before a listing, a blank line before it and one after.
inline constexpr char HEADING[] = @lit_heading@;
// Options A, B, ...: the value prompt and the error prompt, one after the other as written when
// the replies are piped (not echoed).
inline constexpr const char* ASK[] = {
@ask@};

} // namespace texts
")
add_library(testtexts INTERFACE)
target_include_directories(testtexts INTERFACE ${texts_dir})
