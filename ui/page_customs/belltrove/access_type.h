#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QFont;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace kelta
{
class Header;
class ThemeValue;
class Translator;
} // namespace kelta

namespace kelta::belltrove
{

// The style of the row of access buttons: its background.
QString ACCESS_CONTAINER_STYLE(const ThemeValue& theme);
// The style of one access button, with its hover background (the plain one when the entry has none).
QString ACCESS_BUTTON_STYLE(const ThemeValue& theme);

// What a resident comes for: three large buttons (the shredding platform, the community halls, company
// interventions), each with a title and an italic subtitle. A press records the access as an activity extra and asks
// the journey for the next page with the access in the context.
class Access_type : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Access_type";

    Access_type(PageArgs args, PageServices services);
    ~Access_type() override;

    // Throws KeyError naming a missing theme key.
    void build() override;
    // The header's and the buttons' texts in the current language.
    void refresh_ui() override;

    // Appends {"extra_field": "accessType", "value": `access_type`} and goes to the journey's first next page for
    // the state's action and that access.
    void navigate_to_next_page(const QString& access_type);

    QString company;
    std::shared_ptr<Translator> translator;
    Header* header = nullptr;
    QFrame* access_container = nullptr;
    QToolButton* broyage_btn = nullptr;
    QToolButton* salles_btn = nullptr;
    QToolButton* entreprises_btn = nullptr;
    // The subtitle under each button, in button order.
    std::vector<QLabel*> subtitle_labels;

private:
    void init_ui();
    // One button (its icon "<key>.png" of the asset folder when the file exists) over its subtitle, in a container.
    std::pair<QWidget*, QToolButton*> create_access_button(const QString& access_type, const QString& button_text,
        const ThemeValue& button_theme, const QFont& font, const QString& subtitle_text);
};

} // namespace kelta::belltrove
