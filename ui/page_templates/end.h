#pragma once

#include "ui/page_templates/frame_page.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{

// The closing page of a transaction: the logo, a closing message, a button back to "Home" and one to "Action"
// for another operation. Sizes follow SCREEN_RES read as a whole number.
class End : public FramePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "End";

    using FramePage::FramePage;

    void build() override;
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui();

    QFrame* global_container = nullptr;
    QLabel* logo_label = nullptr;
    QLabel* end_message = nullptr;
    QPushButton* back_home_button = nullptr;
    QPushButton* open_again_button = nullptr;
};

} // namespace kelta
