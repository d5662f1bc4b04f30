#pragma once

#include "ui/page.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{
class AppState;
class Translator;
} // namespace kelta

namespace kelta::tollaby
{

// A notice about the drop-off under the edition's logo, with a way back to the action choice and a call for
// assistance (the help page, which comes back here). It records nothing.
class Drop_off : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Drop_off";

    Drop_off(PageArgs args, PageServices services);
    ~Drop_off() override;

    // KeyError when the theme lacks a key of its `drop_off` section.
    void build() override;
    void refresh_ui() override;

    void init_ui();

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* global_container = nullptr;
    QLabel* logo_label = nullptr;
    QLabel* drop_off_message = nullptr;
    QPushButton* back_button = nullptr;
    QPushButton* call_assistance_button = nullptr;

private:
    AppState& app_state() const { return *args().app_state; }
};

} // namespace kelta::tollaby
