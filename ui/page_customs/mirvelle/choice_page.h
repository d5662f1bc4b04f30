#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QFrame;
class QToolButton;

namespace kelta
{

class Header;
class ThemeValue;
class Translator;

namespace mirvelle
{

// The style text of a choice button: the four values of `entry` written as they stand, no unit added.
QString CHOICE_BUTTON_STYLE(const ThemeValue& entry);

// A page of two large picture buttons side by side under the page header: the user type and the action choices.
// The page's section names its translator; each showing sets the title, both button texts and the help text.
class ChoicePage : public Page
{
    Q_OBJECT

public:
    using Page::Page;

    void refresh_ui() override;

    std::shared_ptr<Translator> translator;
    Header* header = nullptr;
    QFrame* action_container = nullptr;

protected:
    // One of the two buttons: its picture file in the asset folder and its text key.
    struct Choice
    {
        QString value;
        QString picture;
        QString text_key;
    };

    // Builds the header, the container styled by `container_background` and the two buttons, the first on the
    // left, each from its style entry; a click calls choose() with the button's value.
    void init_choices(const QString& section, const ThemeValue& container_background, const Choice& left,
        const ThemeValue& left_style, const Choice& right, const ThemeValue& right_style);

    virtual void choose(const QString& value) = 0;

    QToolButton* left_button = nullptr;
    QToolButton* right_button = nullptr;

private:
    QString m_section;
    QString m_left_key;
    QString m_right_key;
};

} // namespace mirvelle
} // namespace kelta
