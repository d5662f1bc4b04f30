#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>
#include <optional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QTextBrowser;

namespace kelta
{

class Header;
class ThemeValue;
class Translator;

// The whole file at `path` as UTF-8 text; none, with the failure described in `error`, when it cannot be opened,
// read or decoded.
std::optional<QString> read_html_file(const QString& path, QString& error);

// The base of the pages on which a user reads a terms-and-conditions text and accepts it: the page header, the
// edition's HTML terms in the current language (TRANSLATIONS_DIR/<assets>/<section>/<FR|GB-UKM|ES>.html, the
// French file as fallback) scrolled by finger, and one accept button. A derived page names its translation
// section and, as a rule, replaces catch_action.
class BaseTermsAndConditions : public Page
{
    Q_OBJECT

public:
    BaseTermsAndConditions(PageArgs args, PageServices services, QString translator_name);
    ~BaseTermsAndConditions() override;

    // Takes the translator, loads the text and builds the widgets. Throws KeyError naming a missing theme key.
    void build() override;
    // Loads the text again and sets every text in the current language.
    void refresh_ui() override;

    // Stores the HTML of the current language in terms_and_conditions; never fails (the failures are logged and
    // end in the French text or an error paragraph).
    virtual void getTermsAndConditionsContent();
    // The accept button's action: records the acceptance as an activity extra and goes to the first next page.
    virtual void catch_action();

    const QString company;
    const QString translator_name;
    std::shared_ptr<Translator> translator;
    QString terms_and_conditions;

    Header* header = nullptr;
    QFrame* content_container = nullptr;
    QTextBrowser* terms_browser = nullptr;
    QHBoxLayout* choice_buttons_layout = nullptr;
    QPushButton* accept_button = nullptr;

protected:
    void init_ui();
    // Appends the acceptance {"extra_field": extra_field, "value": value} to the activity extras, then shows the
    // first page the journey gives after this one (none: the page stays).
    void accept_with(const QString& extra_field, const QString& value);
    // The theme table of the page's frame, browser and button: the section "terms_and_conditions".
    virtual const ThemeValue& terms_theme() const;
    // Sets the accept button's text in the current language at each showing.
    virtual void refresh_accept_button();

private:
    void accept_pressed();
};

} // namespace kelta
