# Writes OUTPUT: each widget of the tab pages in PAGES (.ui files) by name, with the page that
# holds it, sorted by name. The window knows from it, before it builds a page, which widgets the
# page will hold.
#   cmake -DOUTPUT=pagewidgets.h -DPAGES="a.ui;b.ui" -P pagewidgets.cmake
set(entries)
foreach(form ${PAGES})
    file(STRINGS ${form} widgets REGEX "<widget class=\"[A-Za-z_]+\" name=\"[A-Za-z0-9_]+\">")
    set(page)
    foreach(line ${widgets})
        string(REGEX REPLACE ".*name=\"([A-Za-z0-9_]+)\".*" "\\1" name "${line}")
        if(NOT page)
            set(page ${name}) # the form's root: the page itself
        else()
            list(APPEND entries "${name} ${page}")
        endif()
    endforeach()
endforeach()
list(SORT entries)
set(rows)
foreach(entry ${entries})
    string(REPLACE " " "\", \"" row "${entry}")
    string(APPEND rows "    {\"${row}\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made from the tab pages' forms by ui/pagewidgets.cmake.
#pragma once

#include <string_view>

struct PageWidget {
    std::string_view name;
    std::string_view page;
};

inline constexpr PageWidget kPageWidgets[] = {
${rows}};
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
