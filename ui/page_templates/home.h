#pragma once

#include "ui/page.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPixmap;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class AppState;
class BtnLanguage;
class HelpButton;
class ThemeValue;
class Translator;

// Style texts of the start page, each from one table of the theme's `homepage` section.
QString GLOBAL_CONTAINER_STYLE(const ThemeValue& theme);
QString HELP_BUTTON_STYLE(const ThemeValue& theme);
QString TOP_BORDER_STYLE(const ThemeValue& theme);
QString START_BUTTON_STYLE(const ThemeValue& theme);
QString LANGUAGE_BUTTON_ACTIVE_STYLE(const ThemeValue& theme);
QString LANGUAGE_BUTTON_INACTIVE_STYLE(const ThemeValue& theme);

// The first steps of each showing of a start page: nothing of the last customer is left for the next one, and a
// locked kiosk asks for "Screen_lock". A failing lock check reaches the caller, the entries already cleared.
void start_new_visit(AppState& state, const NavigateFunc& navigate_to);

// The button of one LANGUAGES entry on `page`: a click runs `choose` with the entry's code at the slot's edge.
// Throws ValueError for an entry that is not "code,name".
BtnLanguage* make_language_button(const QStringList& entry, const ThemeValue& theme, const QString& language,
    const Page* page, const std::function<void(const QString& code)>& choose);

// The start page, where every transaction begins and the kiosk comes back to: the language buttons of LANGUAGES,
// the help button and the logo when the theme asks for them, and the start button, which shows the journey's
// next page. Every showing empties what the last customer left in the application state and sends a locked kiosk
// to "Screen_lock". Editions derive from it and replace init_ui, refresh_ui or create_start_button.
class Home : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Home";

    using Page::Page;

    // Throws when a LANGUAGES entry is not "code,name" or the theme lacks a key the page reads.
    void build() override;
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui();
    // The start button, wired to on_start and sized for the screen.
    virtual QPushButton* create_start_button();
    // The button of one LANGUAGES entry ("code,name"; throws otherwise), added to `row` and to list_btn_language,
    // wired to set_language.
    BtnLanguage* add_language_button(const QStringList& entry, QBoxLayout* row);
    // The button's font and fixed height by screen class: SCREEN_RES compared as text with "1280".
    void configure_button_size(QPushButton* button, int minSize, int maxSize);

    QString company;
    std::vector<QStringList> languages;
    std::shared_ptr<Translator> translator;
    QList<BtnLanguage*> list_btn_language;
    // SCREEN_RES as written; none when unset.
    std::optional<QString> screen_resolution;

    QFrame* global_container = nullptr;
    QVBoxLayout* global_layout = nullptr;
    QHBoxLayout* top_layout = nullptr;
    QVBoxLayout* language_layout = nullptr;
    // The next four are null when the theme leaves them out.
    QVBoxLayout* help_layout = nullptr;
    HelpButton* btn_help = nullptr;
    QLabel* logo_label = nullptr;
    QFrame* top_border_frame = nullptr;
    QPushButton* start_button = nullptr;
    QVBoxLayout* main_layout = nullptr;

public slots:
    // Makes `language` the kiosk's language and refreshes the page.
    void set_language(const QString& language);
    // Shows the first page that the journey gives after this one, with no context.
    virtual void on_start();
};

} // namespace kelta
