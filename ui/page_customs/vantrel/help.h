#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{

class Translator;

namespace vantrel
{

// The vantrel help page: the logo, the kiosk's name (read once, when the page is built, and escaped), the support
// picture and texts, and a button back to the page from which help was asked.
class Help : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Help";

    using Page::Page;

    // Reads the kiosk's name: a database failure or an empty lockersystem table leaves the page out.
    void build() override;
    void refresh_ui() override;
    // Back to the application state's prev_page.
    void go_to_home_page();

    QString company;
    std::shared_ptr<Translator> translator;
    // This kiosk's name as read when the page was built.
    QString lockersystem;
    QFrame* container = nullptr;
    QLabel* title = nullptr;
    QLabel* phone = nullptr;
    QLabel* time_slots = nullptr;
    QLabel* lockersystem_name = nullptr;
    QPushButton* back_home = nullptr;

private:
    void init_ui();
    // The translated introduction, then the kiosk's name capitalised on its highlight.
    QString name_text() const;
};

} // namespace vantrel
} // namespace kelta
