#pragma once

#include <QStringList>

// The folders that hold the program's own libraries (the reader simulator, and Quorvex in
// their plugins/ subfolder), in the order they are searched: the private folder of an
// installed program (<prefix>/lib/tormelin for <prefix>/bin/tormelin), then the program's
// own folder, where a build puts them.
QStringList programLibraryFolders();
