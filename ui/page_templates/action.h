#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QFont;
class QFrame;
class QToolButton;
class QWidget;

namespace kelta
{

class Header;
class ThemeValue;
class Translator;

// Style texts of the action page, each from one table of the theme's `actionpage` section.
QString ACTION_CONTAINER_STYLE(const ThemeValue& theme);
QString DROPOFF_BUTTON_STYLE(const ThemeValue& theme);
QString COLLECT_BUTTON_STYLE(const ThemeValue& theme);

// A large choice button, its picture above its text: fixed size `button-width` by `button-height` and picture
// size `icon-width` by `icon-height` from `entry`, the pointing hand. Throws when `entry` lacks one of them.
QToolButton* make_picture_button(QWidget* parent, const ThemeValue& entry, const QString& picture, const QString& text,
    const QFont& font, const QString& style);

// The choice between dropping off and collecting: two large buttons under the page header. A tap shows the
// journey's next page for that action and then keeps the action in the application state, so that the next
// page's refresh still sees the previous one.
class Action : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Action";

    using Page::Page;

    void build() override;
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui();
    // Shows the journey's first page for `action` ("dropoff" or "checkout"), then stores the action.
    void navigate_to_next_page(const QString& action);

    QString company;
    std::shared_ptr<Translator> translator;

    Header* header = nullptr;
    QFrame* action_container = nullptr;
    QToolButton* dropoff_button = nullptr;
    QToolButton* collect_button = nullptr;
};

} // namespace kelta
