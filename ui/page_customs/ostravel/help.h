#pragma once

#include "ui/page.h"
#include "ui/page_templates/help.h"
#include "ui/theme/theme_value.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace kelta
{

class Translator;

namespace ostravel
{

// The help page: one panel in the middle of a black page with a title, two instructions, a sentence that names
// this kiosk and the support telephone; its close button goes back to the page help was asked from. The kiosk's
// name is read once, when the page is built: a database failure or an empty lockersystem table leaves the page out.
class Help : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Help";

    Help(PageArgs args, PageServices services);
    ~Help() override;

    void build() override;
    void refresh_ui() override;

    virtual void init_ui();

    QString company;
    ThemeValue theme;
    std::shared_ptr<Translator> translator;
    // The kiosk's name as read at build time.
    QString lockersystem;

    QFrame* container = nullptr;
    QPushButton* back_previous_page = nullptr;
    QLabel* title = nullptr;
    QLabel* instruction_reboot = nullptr;
    QLabel* instruction_assistance = nullptr;
    QLabel* lockersystem_name = nullptr;
    QToolButton* phone = nullptr;

public slots:
    // Back to the page help was asked from (the state's prev_page), not to Home.
    void go_to_home_page();

private:
    // The translated introduction, then the kiosk's name capitalised on its highlight.
    QString name_sentence() const;
};

// Shared with the other help pages.
using kelta::capitalized;

} // namespace ostravel
} // namespace kelta
