#pragma once

#include <functional>

class QWidget;

namespace kelta
{

// The program from its start to the end of its event loop: the components loaded in their order, then the
// entry's steps. Returns the exit status: 0 after the event loop or a start-up failure that the entry logs, 1
// when an error escapes start-up (reported on standard error). `on_shown`, when given, runs once the main
// window has been shown (the start-up benchmark measures there).
int run_program(const std::function<void(QWidget&)>& on_shown = {});

} // namespace kelta
