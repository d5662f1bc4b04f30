#pragma once

#include "ui/page_templates/screen_lock.h"

namespace kelta::mirvelle
{

// The edition's lock page: the lock picture, the two messages, the count-down and the unlock button in the
// edition's own sizes and colours, the count-down's text colour taken from the page. The count-down itself is the
// template's.
class Screen_lock : public kelta::Screen_lock
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Screen_lock";

    using kelta::Screen_lock::Screen_lock;

    void init_ui() override;
};

} // namespace kelta::mirvelle
