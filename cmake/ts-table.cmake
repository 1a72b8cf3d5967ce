# Turns Qt Linguist files (i18n/<base>_<language>.ts) into a C++ table of the translations, for a
# back end without Qt's translator. Runs on the build machine as a script, so a cross-build
# needs nothing built for the host:
#   cmake -DOUTPUT=table.cpp "-DTS_FILES=a.ts;b.ts" -P ts-table.cmake
# Takes what lrelease takes: messages with a translation that is neither obsolete nor vanished.
cmake_minimum_required(VERSION 3.25)

if(NOT OUTPUT OR NOT TS_FILES)
    message(FATAL_ERROR "ts-table.cmake: OUTPUT and TS_FILES are needed")
endif()

# The text between <tag> and </tag> from `start` in `text`; `where` gets the index after it, -1 when
# there is none.
function(element text start tag out where)
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "<${tag}>" a)
    if(a LESS 0)
        set(${where} -1 PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "<${tag}>" open)
    math(EXPR a "${a} + ${open}")
    string(SUBSTRING "${rest}" ${a} -1 rest)
    string(FIND "${rest}" "</${tag}>" b)
    if(b LESS 0)
        message(FATAL_ERROR "ts-table.cmake: <${tag}> without </${tag}>")
    endif()
    string(SUBSTRING "${rest}" 0 ${b} inner)
    set(${out} "${inner}" PARENT_SCOPE)
    math(EXPR after "${start} + ${a} + ${b}")
    set(${where} ${after} PARENT_SCOPE)
endfunction()

# XML text to a C++ string literal's content (UTF-8 stays as it is).
function(literal xml out)
    set(t "${xml}")
    # Numeric references to ASCII (lupdate writes control characters that way).
    while(t MATCHES "&#(x?)([0-9A-Fa-f]+);")
        set(ref "${CMAKE_MATCH_0}")
        if(CMAKE_MATCH_1)
            math(EXPR code "0x${CMAKE_MATCH_2}")
        else()
            math(EXPR code "${CMAKE_MATCH_2}")
        endif()
        if(code GREATER 127 OR code EQUAL 0)
            message(FATAL_ERROR "ts-table.cmake: ${ref} is not supported")
        endif()
        # Octal escapes end after three digits, whatever follows.
        math(EXPR o1 "${code} / 64")
        math(EXPR o2 "(${code} / 8) % 8")
        math(EXPR o3 "${code} % 8")
        string(REPLACE "${ref}" "@@OCT${o1}${o2}${o3}@@" t "${t}")
    endwhile()
    string(REPLACE "\\" "\\\\" t "${t}")
    string(REPLACE "\"" "\\\"" t "${t}")
    string(REPLACE "&quot;" "\\\"" t "${t}")
    string(REPLACE "&apos;" "'" t "${t}")
    string(REPLACE "&lt;" "<" t "${t}")
    string(REPLACE "&gt;" ">" t "${t}")
    string(REPLACE "&amp;" "&" t "${t}")
    string(REPLACE "\r" "\\r" t "${t}")
    string(REPLACE "\n" "\\n" t "${t}")
    string(REPLACE "\t" "\\t" t "${t}")
    string(REGEX REPLACE "@@OCT([0-7][0-7][0-7])@@" "\\\\\\1" t "${t}")
    set(${out} "${t}" PARENT_SCOPE)
endfunction()

set(tables "")
set(files "")
set(count 0)
foreach(ts IN LISTS TS_FILES)
    file(READ "${ts}" xml)
    if(NOT xml MATCHES "<TS [^>]*[ \t\n]language=\"([^\"]+)\"")
        message(FATAL_ERROR "ts-table.cmake: ${ts} names no language")
    endif()
    set(language "${CMAKE_MATCH_1}")
    get_filename_component(name "${ts}" NAME)
    string(LENGTH "${name}" n)
    string(LENGTH "_${language}.ts" tail)
    math(EXPR stem "${n} - ${tail}")
    if(stem LESS 1)
        message(FATAL_ERROR "ts-table.cmake: ${name} is not <base>_${language}.ts")
    endif()
    string(SUBSTRING "${name}" ${stem} -1 ending)
    if(NOT ending STREQUAL "_${language}.ts")
        message(FATAL_ERROR "ts-table.cmake: ${name} is not <base>_${language}.ts")
    endif()
    string(SUBSTRING "${name}" 0 ${stem} base)

    set(array "k${count}")
    set(entries "")
    set(pos 0)
    while(TRUE)
        element("${xml}" ${pos} context ctx pos)
        if(pos LESS 0)
            break()
        endif()
        element("${ctx}" 0 name ctxName at)
        literal("${ctxName}" ctxName)
        # The messages, each from <message to </message>.
        set(rest "${ctx}")
        while(TRUE)
            string(FIND "${rest}" "<message" m)
            if(m LESS 0)
                break()
            endif()
            string(SUBSTRING "${rest}" ${m} -1 rest)
            string(FIND "${rest}" "</message>" e)
            string(SUBSTRING "${rest}" 0 ${e} msg)
            string(SUBSTRING "${rest}" ${e} -1 rest)
            if(msg MATCHES "numerus=\"yes\"|<comment>")
                message(FATAL_ERROR "ts-table.cmake: plural forms and disambiguations are not supported (${ts})")
            endif()
            element("${msg}" 0 source source at)
            if(at LESS 0)
                continue()
            endif()
            if(NOT msg MATCHES "<translation([^>]*)>(.*)</translation>")
                continue()  # <translation/>: nothing translated
            endif()
            set(attributes "${CMAKE_MATCH_1}")
            set(translation "${CMAKE_MATCH_2}")
            if(attributes MATCHES "type=\"(obsolete|vanished)\"" OR translation STREQUAL "")
                continue()
            endif()
            literal("${source}" source)
            literal("${translation}" translation)
            string(APPEND entries "    {\"${ctxName}\", \"${source}\", \"${translation}\"},\n")
        endwhile()
    endwhile()
    string(APPEND tables "const TranslationEntry ${array}[] = {\n${entries}};\n")
    string(APPEND files "    {\"${base}\", \"${language}\", ${array}, std::size(${array})},\n")
    math(EXPR count "${count} + 1")
endforeach()

set(code "// Made by cmake/ts-table.cmake from the translation files; edit those, not this.
#include \"platform/win32/TranslationTable.h\"

#include <iterator>

namespace vcl {

namespace {
${tables}}  // namespace

const TranslationFile kTranslationFiles[] = {
${files}};
const std::size_t kTranslationFileCount = std::size(kTranslationFiles);

}  // namespace vcl
")
# Unchanged text leaves the file alone, so that nothing is rebuilt for nothing.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
    if(old STREQUAL code)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${code}")
