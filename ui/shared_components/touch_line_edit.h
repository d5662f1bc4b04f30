#pragma once

#include <QLineEdit>

#include <functional>
#include <utility>

class QMouseEvent;

namespace kelta
{

// What a form gives its touch fields: called with the pressed field, typically to run the keyboard dialog on it.
using OpenKeyboardCallback = std::function<void(QWidget* field)>;

// The press of a touch field: calls the callback (when there is one) with the field, and tells whether the base
// class's own handling of the press may follow. It may not when the callback failed (logged here: nothing leaves
// the event handler) or when the field did not survive the callback.
bool press_touch_field(const OpenKeyboardCallback& open_keyboard_callback, QWidget* field);

// What the two touch fields share, over their Qt base class: read-only from construction, and every press hands
// the field to open_keyboard_callback before the base class sees the press. Text set by the program still
// changes the field, with the base class's usual notification.
template <typename Base> class TouchField : public Base
{
public:
    // The callback comes first; the other arguments go to the base class's constructor unchanged.
    template <typename... BaseArgs>
    explicit TouchField(OpenKeyboardCallback open_keyboard_callback = {}, BaseArgs&&... base_args)
        : Base(std::forward<BaseArgs>(base_args)...)
        , open_keyboard_callback(std::move(open_keyboard_callback))
    {
        this->setReadOnly(true);
    }

    // Read again at every press: a callback set after construction serves the next press.
    OpenKeyboardCallback open_keyboard_callback;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (press_touch_field(open_keyboard_callback, this)) {
            Base::mousePressEvent(event);
        }
    }
};

// A one-line field typed only through the keyboard dialog.
class TouchLineEdit : public TouchField<QLineEdit>
{
    Q_OBJECT

public:
    using TouchField<QLineEdit>::TouchField;
};

} // namespace kelta
