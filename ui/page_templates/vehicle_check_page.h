#pragma once

#include "src/utils/json_value.h"
#include "ui/page.h"
#include "ui/theme/style_rule.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kelta
{

class AppState;
class Header;
class Jauge;
class ThemeValue;
class Translator;

// An activity extra as the vehicle check pages record it: {"extra_field": field, "value": value}, in this order.
JsonValue activity_extra(const QString& field, const QString& value);

// The height and width of a button's default state in `entry` ("60px" gives 60). Throws KeyError naming a missing
// key, ValueError for a size that is not a whole number once "px" is removed (the height is read first).
QSize button_default_size(const ThemeValue& entry);

// What the vehicle check pages and the forms asked before them share: their asset folder, their translator, the
// header on top of a main layout without margins, its texts on every showing, the labels, next button and keyboard
// dialog of a form, and the step to the journey's first next page.
class VehicleCheckPage : public Page
{
    Q_OBJECT

public:
    ~VehicleCheckPage() override;

    // Runs the keyboard dialog on `widget` (a field of a form) in the page's theme; the dialog's result.
    int open_keyboard(QWidget* widget);

    QString company;
    std::shared_ptr<Translator> translator;
    Header* header = nullptr;

protected:
    VehicleCheckPage(PageArgs args, PageServices services);

    AppState& app_state() const { return *args().app_state; }
    // The page's own layout: margins 0, spacing 0.
    QVBoxLayout* create_main_layout();
    // The header over the whole selected theme, titled with the translation of "title"; a child of the page from
    // the start, so that a later failure of the build leaves nothing behind.
    Header* create_page_header();
    // The page of a level: under the header and a 100 px gap, the gauge of `gauge_entry` inset 300 px on either side,
    // then a row with the validate button centred (`button_size`, `style`, the translation of "validate", the
    // pointing-hand cursor). The header's logo also calls `on_logo`, after its own return to Home.
    std::pair<Jauge*, QToolButton*> create_level_page(
        const ThemeValue& gauge_entry, QSize button_size, const QString& style, const std::function<void()>& on_logo);
    // The page of a yes-or-no question: under the header, the question centred, then a transparent frame at most
    // 800 wide and 200 high holding the yes and no buttons, 200 by 200, 100 apart. The gaps (100, 100, 200) are
    // halved on the smallest screen, where the written ones would not fit 600. Texts from `translator`.
    struct QuestionPage
    {
        QLabel* question_label = nullptr;
        QToolButton* yes_button = nullptr;
        QToolButton* no_button = nullptr;
    };
    QuestionPage create_question_page(
        const QString& question_key, const QString& label_style, const QString& yes_style, const QString& no_style);
    // A label of a form showing `text` in `style`, `height` pixels high, a child of the page.
    QLabel* create_label(const QString& text, const QString& style, int height);
    // The next button of a form, centred in a row of its own added to `layout`: `size`, in `style`, the translation
    // of "next_button", the pointing-hand cursor.
    QPushButton* create_next_button(QBoxLayout* layout, QSize size, const QString& style);
    // The header's title, and its help text from the section "global", in the language of `translator`.
    void refresh_header();
    // The journey's next pages of this page's registry name for `context`; the page goes to the first, and stays
    // when there is none.
    QStringList go_to_first_next_page(const NavigationContext& context);
    // The work of a tap: an error ends it and is logged on the page's logger; nothing leaves the slot.
    void in_slot(const char* slot, const std::function<void()>& work) const;
};

} // namespace kelta
