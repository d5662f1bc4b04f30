#pragma once

#include <functional>

class QWidget;

namespace kelta
{

class ThemeValue;

// The program from its start to the end of its event loop: the components loaded in their order, then the
// entry's steps. Returns the exit status: 0 after the event loop or a start-up failure that the entry logs, 1
// when an error escapes start-up (reported on standard error). `on_shown`, when given, runs once the main
// window has been shown (the start-up benchmark measures there).
int run_program(const std::function<void(QWidget&)>& on_shown = {});

// The application's font from a theme's "settings": the family "default-font" at "default-size" points, as the
// program sets it before it builds its window. ValueError for a size that is no whole number; what a missing key
// throws.
void set_application_font(const ThemeValue& settings);

} // namespace kelta
