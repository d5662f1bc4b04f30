#pragma once

#include "ui/shared_components/touch_line_edit.h"

#include <QTextEdit>

namespace kelta
{

// A multi-line field typed only through the keyboard dialog; the twin of TouchLineEdit.
class TouchTextEdit : public TouchField<QTextEdit>
{
    Q_OBJECT

public:
    using TouchField<QTextEdit>::TouchField;
};

} // namespace kelta
