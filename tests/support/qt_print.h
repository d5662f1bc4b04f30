#pragma once

// Qt texts in test failure messages, as text rather than bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
