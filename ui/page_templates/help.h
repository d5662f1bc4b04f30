#pragma once

#include "ui/page_templates/frame_page.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QResizeEvent;
class QToolButton;

namespace kelta
{

class ThemeValue;

// This kiosk's name as the database holds it (its lockersystem's systemname), read on each call; a database failure
// or an empty lockersystem table reaches the caller.
QString read_kiosk_name();
// `text` with its first character in upper case and every other in lower case.
QString capitalized(const QString& text);
// The kiosk's name for rich text: HTML-escaped (it comes from the database), in bold on the highlight of
// `name_theme` (its `background` and `color`), padded by one non-breaking space on each side.
QString kiosk_name_markup(const QString& name, const ThemeValue& name_theme);

// The help page: the logo, the kiosk's name as the database holds it (read once, when the page is built), the
// contact texts and a back button to the page shown before help was asked for.
class Help : public FramePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Help";

    using FramePage::FramePage;

    // Reads the kiosk's name: a database failure or an empty lockersystem table leaves the page out.
    void build() override;
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui();
    // Fits the logo to the width of the page's window, between the screen class's bounds.
    virtual void adjust_logo_size();

    QToolButton* logo = nullptr;
    QFrame* container = nullptr;
    QLabel* title = nullptr;
    QLabel* phone = nullptr;
    QLabel* time_slots = nullptr;
    QPushButton* back_home = nullptr;
    QLabel* my_name = nullptr;
    QLabel* lockersystem_name = nullptr;

public slots:
    // Back to the page from which help was asked (the application state's prev_page).
    void go_to_home_page();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kelta
