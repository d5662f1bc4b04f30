#pragma once

#include <QString>

namespace kelta
{

// The directory that holds the program's executable, found from the executable itself so that it
// works before the application object exists and whatever the working directory.
// Throws kelta::EnvironmentError when the system cannot tell where the executable is.
QString get_project_root();

// The program's directories, computed on first use and constant for the whole run. No trailing "/".
const QString& ROOT_DIR();
const QString& UI_DIR();
const QString& TRANSLATIONS_DIR();
const QString& SRC_TRANSLATIONS_DIR();

} // namespace kelta
