#pragma once

#include "src/utils/ordered_map.h"
#include "ui/theme/theme_value.h"

#include <QString>

#include <memory>

namespace kelta
{

// Every theme of the package under its theme name. Each theme is its own tree: no map is shared
// between two themes, and every holder of the pointer sees a change made through another.
using ThemePackage = OrderedMap<QString, std::shared_ptr<ThemeValue>>;

// Reads every "<name>.json" of `dir` (in file name order) and builds each theme.
//
// A theme file is one JSON object, read in the order it is written:
//   {"palette": {...}, "theme": {...}}                      a whole theme
//   {"base": "<name>", "palette": {...}, "changes": {...},
//    "remove": ["<path>", ...], "order": {"<path>": [...]}}  a theme written as changes to another
// A value is a text, an integer, a boolean or a map; {"$palette": "<colour>"} is a palette colour, and
// an array is a text joined from its items (texts and palette colours).
// For a theme written as changes: the base's tree is taken as written, `changes` replace values in
// place (maps are merged, new keys go to the end), the dotted paths of `remove` are removed, each
// map named in `order` takes the key order given (every key listed once), and the palette is the
// base's with the theme's own colours over it; palette colours are resolved last.
// Names beginning with "_" are the package's own (templates): they serve as bases and are no theme.
// Any fault in a file (bad JSON, unknown base or palette colour, a loop of bases) throws ValueError
// naming the file.
ThemePackage load_theme_package(const QString& dir);

} // namespace kelta
