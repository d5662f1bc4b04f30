#pragma once

#include <QString>

#include <functional>

namespace kelta
{

// Runs the work of a click or a timer at the edge of its slot: an error ends the work and is logged at error level
// on the logger `logger_name`, with its text and trace; the kiosk goes on. Returns whether the work completed.
bool at_slot_edge(const QString& logger_name, const QString& where, const std::function<void()>& work);

} // namespace kelta
